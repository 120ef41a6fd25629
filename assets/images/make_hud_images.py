#!/usr/bin/python3
"""Generates the board HUD's own pictures: background.png (the overlay over the whole HUD),
boxes.png (the frame of the firepower/resources bar) and progress.png (the sliding level
progress tab).

Run from anywhere: /usr/bin/python3 assets/images/make_hud_images.py
Needs python3-pil and python3-numpy, and the DejaVu fonts.

All three are drawn in the HUD's 800 x 600 units with alpha blending:
- background: over (0, 0, 800, 600), after the board picture, the bars, the cannon panel and
  the firepower bar, and before the buttons and the score signs. It is a dark steel panel
  with see-through windows wherever those gauges are, and a light plate behind the black
  "Use temporary" label (512, 234) that the game prints on it.
- boxes: over (17, 540, 386, 30), a frame with four bays of 96 units each, so the red/green
  split of the bar (at 18 + 96 k) falls on a divider.
- progress: over (18, py, 32, 128) on the board's left edge, with the black vertical label
  "Progress" printed at (20, py + 92) reading upwards.
Shapes are rendered four times larger and box-filtered down; transparent texels carry the
colour of their nearest visible neighbour so linear filtering does not fringe.
"""
import os
import sys

import numpy as np
from PIL import Image, ImageDraw, ImageFont

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from image_tools import bleed  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
SS = 4
FONT_BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"

# The frame colours of the upgrade panel's boxes, so the HUD reads as one piece.
STEEL_DARK = np.array([24, 28, 36], float)
STEEL = np.array([44, 50, 64], float)
STEEL_LIGHT = np.array([72, 80, 100], float)
EDGE_LIGHT = np.array([120, 132, 156], float)


def mask(size, scale, paint):
    """Coverage 0..1 of a (w, h) texel picture; paint(draw, k) draws in white, where k maps
    HUD units to supersampled pixels."""
    w, h = size
    big = Image.new("L", (w * SS, h * SS), 0)
    paint(ImageDraw.Draw(big), scale * SS)
    return np.asarray(big.resize((w, h), Image.BOX), dtype=float) / 255.0




def save(name, rgb, alpha):
    rgb = bleed(np.asarray(rgb, dtype=float), alpha)
    image = np.zeros(alpha.shape + (4,), dtype=np.uint8)
    image[..., :3] = np.clip(rgb, 0, 255).round().astype(np.uint8)
    image[..., 3] = np.clip(alpha * 255, 0, 255).round().astype(np.uint8)
    Image.fromarray(image, "RGBA").save(os.path.join(HERE, name))
    print("wrote", name, image.shape[1], "x", image.shape[0])


def paint(rgb, cover, colour):
    """Paints a flat or per-texel colour over rgb with coverage `cover`."""
    colour = np.broadcast_to(np.asarray(colour, dtype=float), rgb.shape)
    return rgb * (1 - cover[..., None]) + colour * cover[..., None]


def rect(k, box):
    x0, y0, x1, y1 = box
    return (x0 * k, y0 * k, x1 * k - 1, y1 * k - 1)


def shifted(m, dx, dy):
    """The mask moved by whole texels (positive dx right, dy down), empty where it came in."""
    out = np.zeros_like(m)
    h, w = m.shape
    out[max(dy, 0):h + min(dy, 0), max(dx, 0):w + min(dx, 0)] = \
        m[max(-dy, 0):h + min(-dy, 0), max(-dx, 0):w + min(-dx, 0)]
    return out


def text_mask(size, scale, items):
    """items: (text, x, y, height in units, anchor) in HUD units."""
    def draw(d, k):
        for text, x, y, height, anchor in items:
            font = ImageFont.truetype(FONT_BOLD, int(height * k))
            d.text((x * k, y * k), text, fill=255, font=font, anchor=anchor)
    return mask(size, scale, draw)


def make_background():
    scale = 1.28  # 1024 x 768 texels for 800 x 600 units
    size = (1024, 768)
    w, h = size

    # Windows onto what the HUD draws under the overlay: (x0, y0, x1, y1, corner radius).
    windows = [
        (18, 18, 402, 530, 3),      # the board picture
        (575, 15, 785, 55, 4),      # score / disturb bar
        (450, 55, 660, 95, 4),      # combo bar
        (450, 150, 675, 210, 4),    # permanent meter and conveyor
        (450, 270, 675, 330, 4),    # temporary meter and stock
        (710, 150, 740, 330, 4),    # mix column
        (17, 540, 403, 570, 4),     # firepower / resources bar
    ] + [(x, 380, x + 30, 530, 4) for x in (450, 510, 570, 630, 690)]
    gear = (25, 535, 27)  # the level gear turns behind a round port

    def holes(d, k, grow=0.0):
        # Each window opens 1.5 units wider than its gauge, so even the gauge's corners show.
        grow += 1.5
        for x0, y0, x1, y1, r in windows:
            d.rounded_rectangle(rect(k, (x0 - grow, y0 - grow, x1 + grow, y1 + grow)),
                                radius=(r + grow) * k, fill=255)
        cx, cy, r = gear
        grow -= 1.5
        d.ellipse(((cx - r - grow) * k, (cy - r - grow) * k, (cx + r + grow) * k, (cy + r + grow) * k),
                  fill=255)

    hole = mask(size, scale, lambda d, k: holes(d, k))
    rim = np.clip(mask(size, scale, lambda d, k: holes(d, k, 4.0)) - hole, 0, 1)

    # Steel: a soft vertical light falloff, faint brushed streaks and panel seams.
    ys = np.linspace(0, 1, h)[:, None]
    xs = np.linspace(0, 1, w)[None, :]
    base = STEEL[None, None, :] * (1.08 - 0.22 * ys[..., None]) * (1.0 - 0.06 * xs[..., None])
    rng = np.random.default_rng(7)
    streak = rng.normal(0, 1, (h, 1)) * 0.6 + rng.normal(0, 1, (h, w)) * 0.8
    rgb = base + streak[..., None] * 1.6

    seams = mask(size, scale, lambda d, k: [
        d.line((x * k, y0 * k, x * k, y1 * k), fill=255, width=int(1.5 * k))
        for x, y0, y1 in ((426, 0, 600),)] + [
        d.line((x0 * k, y * k, x1 * k, y * k), fill=255, width=int(1.5 * k))
        for x0, x1, y in ((426, 800, 118), (426, 800, 350))])
    rgb = paint(rgb, seams, STEEL_DARK)
    rgb = paint(rgb, shifted(seams, 1, 1) * (1 - seams), STEEL_LIGHT)

    # Recessed rims round every window: dark on the lit upper-left, light on the lower-right.
    upper = np.clip(rim * (1 - shifted(hole, 2, 2)), 0, 1)
    rgb = paint(rgb, rim, STEEL_DARK)
    rgb = paint(rgb, rim * shifted(hole, -2, -2) * (1 - hole), EDGE_LIGHT * 0.8)
    rgb = paint(rgb, upper * 0.4, STEEL_DARK * 0.6)

    # The plate behind the S button and the black "Use temporary" label.
    plate_box = (462, 222, 662, 270)
    plate = mask(size, scale, lambda d, k: d.rounded_rectangle(rect(k, plate_box), radius=6 * k, fill=255))
    plate_edge = np.clip(plate - mask(size, scale, lambda d, k: d.rounded_rectangle(
        rect(k, (plate_box[0] + 2, plate_box[1] + 2, plate_box[2] - 2, plate_box[3] - 2)),
        radius=4 * k, fill=255)), 0, 1)
    plate_fill = np.array([196, 202, 214], float) * (1.04 - 0.12 * ys[..., None])
    rgb = paint(rgb, plate, plate_fill)
    rgb = paint(rgb, plate_edge, EDGE_LIGHT * 0.7)

    # Sockets where the cannon-count buttons sit, and pips that tell each button's count.
    sockets = mask(size, scale, lambda d, k: [
        d.rounded_rectangle(rect(k, (6 + 96 * n, 559, 46 + 96 * n, 599)), radius=5 * k, fill=255)
        for n in range(4)])
    rgb = paint(rgb, sockets, STEEL_DARK)

    def pips(d, k):
        for n in range(1, 4):
            for i in range(n):
                x = 58 + 96 * n + 12 * i
                d.rounded_rectangle(rect(k, (x - 4, 583, x + 4, 592)), radius=1.5 * k, fill=255)
                d.ellipse(((x - 4) * k, 577 * k, (x + 4) * k, 587 * k), fill=255)
                d.line((x * k, 581 * k, x * k, 571 * k), fill=255, width=int(2.4 * k))
    pip = mask(size, scale, pips)
    rgb = paint(rgb, pip, EDGE_LIGHT)

    # Rivets in the corners of the side panel.
    rivets = [(436, 8), (791, 8), (436, 592), (791, 592), (791, 340), (791, 108)]
    rivet = mask(size, scale, lambda d, k: [
        d.ellipse(((x - 3.5) * k, (y - 3.5) * k, (x + 3.5) * k, (y + 3.5) * k), fill=255) for x, y in rivets])
    glint = mask(size, scale, lambda d, k: [
        d.ellipse(((x - 2.5) * k, (y - 2.5) * k, (x + 0.5) * k, (y + 0.5) * k), fill=255) for x, y in rivets])
    rgb = paint(rgb, rivet, STEEL_DARK)
    rgb = paint(rgb, glint, STEEL_LIGHT * 1.4)

    # Captions over the gauge groups, in light engraving.
    captions = text_mask(size, scale, [
        ("CANNONS", 525, 374, 13, "ms"),
        ("SPECIAL", 675, 374, 13, "ms"),
    ])
    rgb = paint(rgb, shifted(captions, 1, 1), STEEL_DARK)
    rgb = paint(rgb, captions, np.array([170, 182, 204], float))

    alpha = 1.0 - hole
    save("background.png", rgb, alpha)


def make_boxes():
    # 386 x 30 units at 512 x 40 texels (the two scales differ by half a percent). The frame's
    # x 1 is the bar's x 18, so the dividers stand at 1 + 96 k.
    scale = 512 / 386
    size = (512, 40)
    outer = mask(size, scale, lambda d, k: d.rounded_rectangle(
        rect(k, (0, 0, 386, 30)), radius=5 * k, width=int(3 * k), outline=255))
    dividers = mask(size, scale, lambda d, k: [
        d.rectangle(((1 + 96 * i - 1.5) * k, 0, (1 + 96 * i + 1.5) * k, 30 * k), fill=255) for i in (1, 2, 3)])
    inner = mask(size, scale, lambda d, k: d.rounded_rectangle(
        rect(k, (3, 3, 383, 27)), radius=3 * k, width=max(1, int(0.9 * k)), outline=255))
    frame = np.clip(outer + dividers, 0, 1)
    line = inner * (1 - frame)
    h, w = frame.shape
    ys = np.linspace(0, 1, h)[:, None, None]
    rgb = np.broadcast_to(STEEL * (1.15 - 0.3 * ys), (h, w, 3)).copy()
    rgb = paint(rgb, line, EDGE_LIGHT)
    alpha = np.clip(frame + line * 0.55, 0, 1)
    save("boxes.png", rgb, alpha)


def make_progress():
    # 32 x 128 units at two texels a unit; the label reads upwards over x 20..42 of the HUD,
    # that is the tab's x 2..24, from its y 92 up to about 24.
    scale = 2.0
    size = (64, 256)

    body = mask(size, scale, lambda d, k: d.rounded_rectangle(rect(k, (0, 0, 32, 128)), radius=6 * k, fill=255))
    face = mask(size, scale, lambda d, k: d.rounded_rectangle(rect(k, (2, 2, 30, 126)), radius=4 * k, fill=255))
    rail = mask(size, scale, lambda d, k: d.rectangle(rect(k, (25, 6, 29, 122)), fill=255))

    def ticks(d, k):
        for i in range(9):
            y = 10 + 13.5 * i
            d.rectangle((24.5 * k, y * k, 29 * k, (y + 1.6) * k), fill=255)

    def chevrons(d, k):
        for y in (98, 110):
            d.line((5 * k, y * k, 13 * k, (y + 7) * k, 21 * k, y * k), fill=255, width=int(3 * k), joint="curve")

    h, w = body.shape
    ys = np.linspace(0, 1, h)[:, None, None]
    xs = np.linspace(0, 1, w)[None, :, None]
    amber = np.array([236, 196, 92], float) * (1.06 - 0.14 * ys) * (1.04 - 0.1 * xs)
    rgb = paint(np.broadcast_to(np.array([110, 78, 26], float), (h, w, 3)).copy(), face, amber)
    rgb = paint(rgb, rail * face, np.array([150, 112, 40], float))
    rgb = paint(rgb, mask(size, scale, ticks) * face, np.array([92, 64, 20], float))
    rgb = paint(rgb, mask(size, scale, chevrons) * face, np.array([120, 84, 24], float))
    save("progress.png", rgb, body)


if __name__ == "__main__":
    make_background()
    make_boxes()
    make_progress()
