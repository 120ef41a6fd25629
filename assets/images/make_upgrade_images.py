#!/usr/bin/python3
"""Generates the upgrade panel's pictures: box.png, box_a.png, vbox_a.png, button2.png and the
special upgrades' icons upgrade1.png (bonus zaps), upgrade2.png (strike), upgrade3.png
(production boost).

Run from anywhere: /usr/bin/python3 assets/images/make_upgrade_images.py
Needs python3-pil and python3-numpy.

Drawn sizes in HUD units: box and box_a 225 x 30, vbox_a 30 x 150 or 180, a cell 50 x 30,
an icon 30 x 25 over a yellow cell. Every picture has about two texels per unit. Shapes are
rendered four times larger and box-filtered down, so edges are smooth without mipmaps, and
every transparent texel takes the colour of the nearest opaque one so linear filtering
does not fringe. The cell is light grey: the game tints it red, green, blue or yellow.
"""
import os

import numpy as np
from PIL import Image, ImageDraw

HERE = os.path.dirname(os.path.abspath(__file__))
SS = 4  # supersampling factor


def mask(size, paint):
    """A coverage mask 0..1 of `size` (w, h); paint(draw, s) draws in white at scale s."""
    w, h = size
    big = Image.new("L", (w * SS, h * SS), 0)
    paint(ImageDraw.Draw(big), SS)
    small = big.resize((w, h), Image.BOX)
    return np.asarray(small, dtype=float) / 255.0


def bleed(rgb, alpha):
    """Gives transparent texels the colour of their nearest visible neighbours."""
    rgb = rgb.copy()
    known = alpha > 0.02
    if not known.any():
        return rgb
    for _ in range(max(rgb.shape[:2])):
        if known.all():
            break
        acc = np.zeros_like(rgb)
        cnt = np.zeros(alpha.shape)
        for dy, dx in ((-1, 0), (1, 0), (0, -1), (0, 1)):
            shifted_known = np.roll(known, (dy, dx), axis=(0, 1))
            shifted_rgb = np.roll(rgb, (dy, dx), axis=(0, 1))
            acc += shifted_rgb * shifted_known[..., None]
            cnt += shifted_known
        grow = (~known) & (cnt > 0)
        rgb[grow] = acc[grow] / cnt[grow][..., None]
        known = known | grow
    return rgb


def save(name, rgb, alpha):
    rgb = bleed(np.asarray(rgb, dtype=float), alpha)
    image = np.zeros(alpha.shape + (4,), dtype=np.uint8)
    image[..., :3] = np.clip(rgb, 0, 255).round().astype(np.uint8)
    image[..., 3] = np.clip(alpha * 255, 0, 255).round().astype(np.uint8)
    path = os.path.join(HERE, name)
    Image.fromarray(image, "RGBA").save(path)
    print("wrote", path)


def over(dst_rgb, dst_a, src_rgb, src_a):
    """Porter-Duff source-over of a flat or per-texel colour with coverage src_a."""
    src_rgb = np.broadcast_to(np.asarray(src_rgb, dtype=float), dst_rgb.shape)
    out_a = src_a + dst_a * (1 - src_a)
    safe = np.where(out_a > 0, out_a, 1)[..., None]
    out_rgb = (src_rgb * src_a[..., None] + dst_rgb * (dst_a * (1 - src_a))[..., None]) / safe
    return out_rgb, out_a


def rounded(draw, s, box, radius, width=None):
    x0, y0, x1, y1 = (v * s for v in box)
    if width is None:
        draw.rounded_rectangle((x0, y0, x1 - 1, y1 - 1), radius=radius * s, fill=255)
    else:
        draw.rounded_rectangle((x0, y0, x1 - 1, y1 - 1), radius=radius * s, outline=255, width=int(width * s))


FRAME = (38, 44, 58)
FRAME_LIGHT = (120, 132, 156)


def frame_picture(w, h, border, radius):
    """A dark frame with a rounded opening, a light inner line and a clear middle. The outer
    edge is square: the frame lies over square meters and must hide their corners."""
    size = (w, h)
    opening = mask(size, lambda d, s: rounded(d, s, (border, border, w - border, h - border),
                                             max(radius - border, 1)))
    outer = 1.0 - opening
    inner_line = mask(size, lambda d, s: rounded(d, s, (border, border, w - border, h - border),
                                                max(radius - border, 1), 1.5))
    rgb = np.zeros((h, w, 3))
    a = np.zeros((h, w))
    rgb, a = over(rgb, a, FRAME, outer)
    rgb, a = over(rgb, a, FRAME_LIGHT, inner_line * 0.8)
    return rgb, a


def make_box_a():
    # Over a meter: the meter shows through, the label sits on it.
    rgb, a = frame_picture(450, 60, 5, 10)
    save("box_a.png", rgb, a)


def make_vbox_a():
    rgb, a = frame_picture(60, 360, 5, 10)
    save("vbox_a.png", rgb, a)


def make_box():
    # The tray under a row of cells: a recessed slot for each of the five places (the last
    # one half wide, as the cell there is drawn), visible where no cell stands.
    w, h = 450, 60
    size = (w, h)
    tray = mask(size, lambda d, s: rounded(d, s, (0, 0, w, h), 10))
    y = np.arange(h)[:, None] / h
    base = np.array([58, 64, 80]) * (1 - y[..., None]) + np.array([36, 40, 52]) * y[..., None]
    rgb = np.broadcast_to(base, (h, w, 3)).copy()
    a = tray.copy()

    def pockets(d, s):
        for i in range(5):
            x0 = i * 100 + 8
            x1 = i * 100 + (92 if i < 4 else 42)
            rounded(d, s, (x0, 9, x1, h - 9), 6)

    pocket = mask(size, pockets)
    rgb, a = over(rgb, a, (22, 25, 33), pocket * 0.9)
    shine = mask(size, lambda d, s: d.rectangle((0, (h - 9) * s, w * s, (h - 7) * s), fill=255)) * pocket.max()
    rgb, a = over(rgb, a, (90, 98, 118), shine * 0.5 * tray)
    rim = mask(size, lambda d, s: rounded(d, s, (0, 0, w, h), 10, 4))
    rgb, a = over(rgb, a, FRAME, rim)
    save("box.png", rgb, a)


def make_button2():
    # A cell: a light key cap with a bevel, tinted by the game.
    w, h = 100, 60
    size = (w, h)
    cap = mask(size, lambda d, s: rounded(d, s, (2, 2, w - 2, h - 2), 10))
    y = (np.arange(h)[:, None] / h)[..., None]
    face = np.array([255, 255, 255]) * (1 - y) + np.array([196, 196, 196]) * y
    rgb = np.broadcast_to(face, (h, w, 3)).copy()
    a = cap.copy()
    # Bevel: a dark lower rim and a bright upper one.
    rim = mask(size, lambda d, s: rounded(d, s, (2, 2, w - 2, h - 2), 10, 4))
    lower = (np.arange(h)[:, None] > h / 2) * np.ones((1, w))
    rgb, a = over(rgb, a, (96, 96, 96), rim * lower)
    rgb, a = over(rgb, a, (150, 150, 150), rim * (1 - lower))
    gloss = mask(size, lambda d, s: rounded(d, s, (10, 8, w - 10, 24), 6))
    rgb, a = over(rgb, a, (255, 255, 255), gloss * 0.55 * cap)
    save("button2.png", rgb, a)


ICON = (60, 50)
INK = (24, 18, 40)


def icon_with_halo(shape):
    """A dark symbol with a thin light halo so it reads on yellow and on the tray."""
    w, h = ICON
    ink = mask(ICON, lambda d, s: shape(d, s, 0))
    halo = mask(ICON, lambda d, s: shape(d, s, 2.2))
    rgb = np.zeros((h, w, 3))
    a = np.zeros((h, w))
    rgb, a = over(rgb, a, (255, 250, 220), halo * 0.85)
    rgb, a = over(rgb, a, INK, ink)
    return rgb, a


def make_upgrade1():
    # Bonus zaps: a lightning bolt.
    bolt = [(35, 3), (15, 27), (28, 27), (21, 47), (46, 19), (32, 19), (41, 3)]

    def shape(d, s, grow):
        pts = [(x * s, y * s) for x, y in bolt]
        d.polygon(pts, fill=255)
        if grow:
            d.line(pts + [pts[0]], fill=255, width=int(2 * grow * s), joint="curve")

    save("upgrade1.png", *icon_with_halo(shape))


def make_upgrade2():
    # Strike: a crosshair over every target.
    def shape(d, s, grow):
        cx, cy, r = 30, 25, 15
        t = 4 + 2 * grow
        d.ellipse(((cx - r - t / 2) * s, (cy - r - t / 2) * s, (cx + r + t / 2) * s, (cy + r + t / 2) * s), fill=255)
        if not grow:
            d.ellipse(((cx - r + t / 2) * s, (cy - r + t / 2) * s, (cx + r - t / 2) * s, (cy + r - t / 2) * s), fill=0)
        lw = 4 + 2 * grow
        for x0, y0, x1, y1 in ((cx, 2, cx, 16), (cx, 34, cx, 48), (8, cy, 22, cy), (38, cy, 52, cy)):
            d.rectangle(((min(x0, x1) - lw / 2) * s, (min(y0, y1) - lw / 2) * s,
                         (max(x0, x1) + lw / 2) * s, (max(y0, y1) + lw / 2) * s), fill=255)
        dot = 3 + grow
        d.ellipse(((cx - dot) * s, (cy - dot) * s, (cx + dot) * s, (cy + dot) * s), fill=255)

    rgb, a = icon_with_halo(shape)
    save("upgrade2.png", rgb, a)


def make_upgrade3():
    # Production boost: fast-forward chevrons.
    def shape(d, s, grow):
        for x in (8, 28):
            pts = [(x, 6), (x + 12, 6), (x + 26, 25), (x + 12, 44), (x, 44), (x + 14, 25)]
            pts = [(px * s, py * s) for px, py in pts]
            d.polygon(pts, fill=255)
            if grow:
                d.line(pts + [pts[0]], fill=255, width=int(2 * grow * s), joint="curve")

    save("upgrade3.png", *icon_with_halo(shape))


def main():
    make_box()
    make_box_a()
    make_vbox_a()
    make_button2()
    make_upgrade1()
    make_upgrade2()
    make_upgrade3()


if __name__ == "__main__":
    main()
