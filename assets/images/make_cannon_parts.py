#!/usr/bin/python3
"""Generates the three images a cannon is drawn with: cannon_base.png, cannon_bar.png, gear.png.

Run from anywhere: /usr/bin/python3 assets/images/make_cannon_parts.py
Needs python3-pil and python3-numpy.

- cannon_base: the turret housing, drawn 50 x 26 board units with its top 10 units above the
  barrel's pivot; only the upper two thirds stand above the board's bottom edge. 128 x 64.
- cannon_bar: one bar for the barrel (drawn 50 long, 12 wide) and the struts (26 long, 5 wide).
  The quad is centred on the pivot, so the bar fills only the right half: it reaches from the
  pivot outwards along the drawing angle. 128 x 32, u along the bar.
- gear: a toothed wheel drawn 11 to 36 units square, two on every turret, meshing. 64 x 64.

Edges are anti-aliased from signed distances; transparent texels carry the outline colour so
linear filtering (with repeat wrap and no mipmaps) does not fringe.
"""
import os

import numpy as np
from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
OUTLINE = np.array([34, 38, 46], dtype=float)


def grid(w, h):
    x, y = np.meshgrid(np.arange(w) + 0.5, np.arange(h) + 0.5)
    return x, y


def rounded_rect(x, y, x0, y0, x1, y1, r):
    # Signed distance to a rounded rectangle, negative inside.
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    hx, hy = (x1 - x0) / 2 - r, (y1 - y0) / 2 - r
    qx = np.abs(x - cx) - hx
    qy = np.abs(y - cy) - hy
    return np.hypot(np.maximum(qx, 0), np.maximum(qy, 0)) + np.minimum(np.maximum(qx, qy), 0) - r


def coverage(d):
    return np.clip(0.5 - d, 0.0, 1.0)


def mix(a, b, t):
    t = np.asarray(t)[..., None] if np.ndim(t) else t
    return a * (1 - t) + b * t


def finish(rgb, alpha, name):
    image = np.zeros(alpha.shape + (4,), dtype=np.uint8)
    rgb = np.where(alpha[..., None] > 0, rgb, OUTLINE)
    image[..., :3] = np.clip(rgb, 0, 255).round().astype(np.uint8)
    image[..., 3] = np.clip(alpha * 255, 0, 255).round().astype(np.uint8)
    path = os.path.join(HERE, name)
    Image.fromarray(image, "RGBA").save(path)
    print("wrote", path)


def make_base():
    w, h = 128, 64
    x, y = grid(w, h)
    # Housing: a wide block with a strongly rounded top, flush with the quad's bottom.
    body = rounded_rect(x, y, 3, 3, w - 3, h + 20, 22)
    alpha = coverage(body)

    steel_top = np.array([150, 162, 176], dtype=float)
    steel_low = np.array([84, 94, 108], dtype=float)
    rgb = mix(steel_top, steel_low, np.clip((y - 4) / 44, 0, 1))

    # Light from above: a bright band just inside the top edge, shade towards the sides.
    inner = -body
    top_light = np.exp(-((inner - 5) ** 2) / 6) * np.clip(1 - (y - 4) / 30, 0, 1)
    rgb = rgb + top_light[..., None] * 55
    rgb = rgb * (1 - 0.25 * (np.abs(x - w / 2) / (w / 2)) ** 2)[..., None]

    # An armour plate seam and a dark slot the barrel and struts rise from.
    seam = coverage(np.abs(y - 46) - 1.0) * (inner > 6)
    rgb = mix(rgb, steel_low * 0.6, seam * 0.8)
    slot = rounded_rect(x, y, w / 2 - 14, 8, w / 2 + 14, 34, 8)
    rgb = mix(rgb, np.array([40, 44, 52], dtype=float), coverage(slot) * 0.85)
    rgb = mix(rgb, np.array([120, 130, 142], dtype=float), coverage(np.abs(slot) - 0.8) * 0.6)

    # Rivets along the lower band.
    for cx in (16, 36, 92, 112):
        d = np.hypot(x - cx, y - 54) - 2.6
        rivet = coverage(d)
        shine = np.clip(1 - np.hypot(x - cx + 0.8, y - 53.2) / 2.2, 0, 1)
        rgb = mix(rgb, np.array([60, 66, 76], dtype=float), rivet)
        rgb = rgb + (shine * rivet)[..., None] * 90

    # Dark rim so the turret reads against light sand.
    rim = coverage(np.abs(body + 1.5) - 1.5)
    rgb = mix(rgb, OUTLINE, rim)
    finish(rgb, alpha, "cannon_base.png")


def make_bar():
    w, h = 128, 32
    x, y = grid(w, h)
    # From just behind the pivot (u 0.5) to the tip, a round pin at each end.
    bar = rounded_rect(x, y, 58, 5, 125, h - 5, 11)
    alpha = coverage(bar)

    # A cylinder lit from one side: bright stripe off centre, dark edges.
    v = (y - h / 2) / (h / 2 - 5)
    light = np.clip(1 - (v + 0.3) ** 2, 0, 1)
    dark = np.array([70, 76, 86], dtype=float)
    bright = np.array([236, 240, 246], dtype=float)
    rgb = mix(dark, bright, light ** 1.5)

    # Joint pins: a dark ring with a light centre near each end.
    for cx in (69, 114):
        d = np.hypot(x - cx, y - h / 2)
        rgb = mix(rgb, OUTLINE, coverage(np.abs(d - 5) - 1.4))
        rgb = mix(rgb, np.array([200, 204, 210], dtype=float), coverage(d - 2.5))
    rgb = mix(rgb, OUTLINE, coverage(np.abs(bar + 1.2) - 1.2))
    finish(rgb, alpha, "cannon_bar.png")


def make_gear():
    s = 64
    x, y = grid(s, s)
    cx = cy = s / 2
    r = np.hypot(x - cx, y - cy)
    a = np.arctan2(y - cy, x - cx)
    # Few, chunky teeth: the gear is often drawn only a dozen units wide.
    teeth = 8
    wave = np.clip(np.cos(a * teeth) * 2.0, -1, 1)
    outer = 24.0 + 6.5 * (wave + 1) / 2
    shape = np.maximum(r - outer, 4.5 - r)
    alpha = coverage(shape)

    brass = np.array([226, 186, 104], dtype=float)
    brass_dark = np.array([150, 108, 48], dtype=float)
    rgb = mix(brass, brass_dark, np.clip((r - 6) / 26, 0, 1))
    # Light from the upper left over the face.
    rgb = rgb + np.clip(-(x - cx + y - cy) / s, -0.5, 0.5)[..., None] * 50

    # A raised hub and a recessed ring between hub and teeth.
    ring = coverage(np.abs(r - 16) - 3.5)
    rgb = mix(rgb, brass_dark * 0.9, ring * 0.7)
    rgb = mix(rgb, OUTLINE, coverage(np.abs(r - 9.5) - 1.2) * 0.8)
    # The outline of the whole wheel, two texels so it survives shrinking.
    rgb = mix(rgb, OUTLINE, coverage(np.abs(shape + 1.6) - 1.6))
    finish(rgb, alpha, "gear.png")


def main():
    make_base()
    make_bar()
    make_gear()


if __name__ == "__main__":
    main()
