#!/usr/bin/python3
"""Generates the board effect sprites: arrow.png (the hint arrow) and p2.png (a debris piece).

Run from anywhere: /usr/bin/python3 assets/images/make_effects.py
Needs python3-pil and python3-numpy.

arrow.png is drawn size x size hint units (20 to 50) inside the white hint box, turned by
its angle (angle 0 points right), so it is a bold dark-red arrow with a black outline,
64 x 64 texels. p2.png is drawn 16 x 16 board units (about 21 x 16 pixels) spinning over
the lit board: a dark, jagged shard of an enemy with a red core, 32 x 32 texels.
Both are drawn by supersampling a polygon; transparent texels carry the colour of the
nearest painted texel so linear filtering never pulls in a fringe.
"""
import os

import numpy as np
from PIL import Image, ImageDraw, ImageFilter

SUPER = 8
HERE = os.path.dirname(os.path.abspath(__file__))


def coverage(size, polygon, grow=0):
    # Polygon coverage of each texel, supersampled; optionally dilated by grow texels.
    big = Image.new("L", (size * SUPER, size * SUPER), 0)
    ImageDraw.Draw(big).polygon([(x * SUPER, y * SUPER) for x, y in polygon], fill=255)
    if grow:
        big = big.filter(ImageFilter.MaxFilter(2 * int(grow * SUPER) + 1))
    return np.asarray(big.resize((size, size), Image.BOX), dtype=float) / 255.0


def bleed(rgb, alpha):
    # Spread the painted colours outward into the transparent texels.
    rgb = rgb.copy()
    known = alpha > 0.02
    for _ in range(rgb.shape[0]):
        if known.all():
            break
        grown = np.zeros_like(rgb)
        count = np.zeros(alpha.shape)
        for dy in (-1, 0, 1):
            for dx in (-1, 0, 1):
                shifted_known = np.roll(np.roll(known, dy, 0), dx, 1)
                grown += np.roll(np.roll(rgb, dy, 0), dx, 1) * shifted_known[..., None]
                count += shifted_known
        fill = (~known) & (count > 0)
        rgb[fill] = grown[fill] / count[fill][..., None]
        known = known | fill
    return rgb


def save(name, rgb, alpha):
    image = np.zeros(alpha.shape + (4,), dtype=np.uint8)
    image[..., :3] = np.clip(bleed(rgb, alpha), 0, 255).round().astype(np.uint8)
    image[..., 3] = np.clip(alpha * 255, 0, 255).round().astype(np.uint8)
    out = os.path.join(HERE, name)
    Image.fromarray(image, "RGBA").save(out)
    print("wrote", out)


def arrow():
    size = 64
    # Pointing right: a shaft and a wide head, centred in the square.
    shape = [(6, 25), (34, 25), (34, 12), (58, 32), (34, 52), (34, 39), (6, 39)]
    outer = coverage(size, shape, grow=3.5)
    inner = coverage(size, shape)
    y = np.arange(size)[:, None].repeat(size, 1) / size
    fill = np.stack([215 - 70 * y, 40 - 20 * y, 30 - 15 * y], axis=-1)
    # A lighter streak along the upper edge of the shaft and head.
    fill += (np.clip(1 - np.abs(y - 0.36) * 9, 0, 1) * 40)[..., None]
    rgb = fill * inner[..., None] + np.array([10, 5, 5]) * (1 - inner[..., None])
    save("arrow.png", rgb, outer)


def shard():
    size = 32
    shape = [(5, 11), (14, 3), (21, 8), (28, 6), (27, 17), (23, 29), (13, 25), (4, 22)]
    outer = coverage(size, shape)
    core = coverage(size, [(13, 13), (17, 11), (20, 15), (17, 19), (13, 18)], grow=0.5)
    yy, xx = np.mgrid[0:size, 0:size] / size
    # Dark body, a touch lighter toward the upper left so it reads as it spins.
    body = np.stack([30 + 40 * (1 - yy), 24 + 20 * (1 - xx), 28 + 20 * (1 - yy)], axis=-1)
    red = np.array([150, 18, 22])
    rgb = body * (1 - core[..., None] * 0.8) + red * core[..., None] * 0.8
    save("p2.png", rgb, outer)


if __name__ == "__main__":
    arrow()
    shard()
