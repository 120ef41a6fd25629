#!/usr/bin/python3
"""Generates score_sign1.png, score_sign2.png and score_sign3.png, the score signs of a
one-player HUD.

Run from anywhere: /usr/bin/python3 assets/images/make_score_signs.py
Needs python3-pil, python3-numpy and the DejaVu fonts (fonts-dejavu-core).

Each sign is drawn 96 x 24 HUD units at the top of the board, so the pictures are
192 x 48 texels (two texels a unit): a rounded plate with a dark rim and a short bold
caption. 1 "REACH GOAL" (the best is beaten, the target lies ahead), 2 "BEAT RECORD"
(the stored best lies ahead), 3 "NEW RECORD!" (the score is a new best).
Transparent texels carry the rim colour so the corners don't fringe.
"""
import os

import numpy as np
from PIL import Image, ImageDraw, ImageFilter, ImageFont

W, H = 192, 48
SUPER = 4
HERE = os.path.dirname(os.path.abspath(__file__))
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed-Bold.ttf"

SIGNS = [
    ("score_sign1.png", "REACH GOAL", (40, 150, 70), (120, 215, 120)),
    ("score_sign2.png", "BEAT RECORD", (35, 95, 170), (110, 170, 235)),
    ("score_sign3.png", "NEW RECORD!", (200, 140, 20), (250, 215, 90)),
]
RIM = np.array([20, 22, 28], dtype=float)


def rounded_box_distance(x, y, half_w, half_h, radius):
    qx = np.abs(x) - (half_w - radius)
    qy = np.abs(y) - (half_h - radius)
    outside = np.hypot(np.maximum(qx, 0), np.maximum(qy, 0))
    inside = np.minimum(np.maximum(qx, qy), 0)
    return outside + inside - radius


def caption_mask(text):
    # The caption fitted into the plate, supersampled, with a dark outline mask around it.
    size = 30 * SUPER
    while True:
        font = ImageFont.truetype(FONT, size)
        left, top, right, bottom = font.getbbox(text)
        if right - left <= (W - 22) * SUPER and bottom - top <= (H - 20) * SUPER:
            break
        size -= SUPER
    big = Image.new("L", (W * SUPER, H * SUPER), 0)
    draw = ImageDraw.Draw(big)
    x = (W * SUPER - (right - left)) / 2 - left
    y = (H * SUPER - (bottom - top)) / 2 - top
    draw.text((x, y), text, font=font, fill=255)
    outline = big.filter(ImageFilter.MaxFilter(2 * 2 * SUPER + 1))
    shrink = lambda im: np.asarray(im.resize((W, H), Image.BOX), dtype=float) / 255.0
    return shrink(big), shrink(outline)


def sign(name, text, dark, light):
    xs = (np.arange(W) + 0.5) - W / 2
    ys = (np.arange(H) + 0.5) - H / 2
    x, y = np.meshgrid(xs, ys)
    d = rounded_box_distance(x, y, W / 2 - 1, H / 2 - 1, 12.0)
    alpha = np.clip(0.5 - d, 0, 1)

    # Plate: lit from above, a dark rim of 3 texels and a thin highlight inside it.
    t = ((y + H / 2) / H)[..., None]
    plate = np.array(light, dtype=float) * (1 - t) + np.array(dark, dtype=float) * t
    rim = np.clip((d + 3.5) / 1.2, 0, 1)[..., None]
    highlight = (np.clip(1 - np.abs(d + 5) / 1.2, 0, 1) * np.clip(-y / (H / 2), 0, 1))[..., None]
    rgb = plate * (1 - rim) + RIM * rim
    rgb = rgb + highlight * 60

    glyphs, outline = caption_mask(text)
    rgb = rgb * (1 - outline[..., None] * 0.85) + RIM * outline[..., None] * 0.85
    rgb = rgb * (1 - glyphs[..., None]) + np.array([255, 255, 250]) * glyphs[..., None]

    image = np.zeros((H, W, 4), dtype=np.uint8)
    image[..., :3] = np.where(alpha[..., None] > 0, np.clip(rgb, 0, 255), RIM).round().astype(np.uint8)
    image[..., 3] = (alpha * 255).round().astype(np.uint8)
    out = os.path.join(HERE, name)
    Image.fromarray(image, "RGBA").save(out)
    print("wrote", out)


if __name__ == "__main__":
    for entry in SIGNS:
        sign(*entry)
