#!/usr/bin/python3
"""Generates font.png, the game's bitmap-font atlas.

Run from anywhere: /usr/bin/python3 assets/images/make_font.py
Needs python3-pil, python3-numpy and fonts-dejavu-core (DejaVu Sans Mono Bold,
Bitstream Vera licence with public-domain DejaVu changes).

Layout: 2048 x 512, cells of 39 x 76 px, 52 cells a row from the top-left;
code c sits in column c % 52 of row c // 52. The game squeezes every cell to
75 % of its width, so glyphs are drawn 4/3 wider than they should look.
RGB is white everywhere (edges never fringe under linear filtering), coverage
lives in alpha. Strokes are heavy so text stays legible at 4-5x minification
without mipmaps.

Corrupted bytes (128-255) wrap onto the unused control cells of row 0 and onto
pixel rows 360-511; those areas are filled with glitch texture so the damaged
boot-log lines look like garbage characters rather than blanks.
"""
import os
import sys

import numpy as np
from PIL import Image, ImageDraw, ImageFilter, ImageFont

WIDTH, HEIGHT = 2048, 512
CELL_W, CELL_H = 39, 76
PER_ROW = 52

FONT_PATHS = [
    "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf",
]
# Rendered at a large size and shrunk, which gives clean anti-aliased edges.
SUPERSAMPLE = 4
EM = 56                    # em size in atlas pixels: capitals about 41 px high
CONDENSE = 0.80            # how much narrower than the font's own design it looks
WIDEN = 4.0 / 3.0          # undoes the game's 75 % squeeze
CAP_CENTRE = 38.0          # visual centre of capitals at the cell's middle
EMBOLDEN = 1.2             # extra stroke weight in atlas pixels (dilation)


def find_font():
    for path in FONT_PATHS:
        if os.path.exists(path):
            return path
    sys.exit("make_font.py: DejaVu Sans Mono Bold not found (apt-get install fonts-dejavu-core)")


def render_glyph(font, ch, cap_top, cap_height):
    """Returns the 39 x 76 coverage of one character as float 0..1."""
    s = SUPERSAMPLE
    big_w, big_h = CELL_W * s * 3, CELL_H * s
    canvas = Image.new("L", (big_w, big_h), 0)
    draw = ImageDraw.Draw(canvas)
    advance = font.getlength(ch)
    # Baseline so that capitals are centred vertically.
    ascent, _ = font.getmetrics()
    baseline = (CAP_CENTRE + cap_height / 2.0) * s
    x0 = (big_w - advance) / 2.0
    draw.text((x0, baseline - ascent), ch, fill=255, font=font)
    # Horizontal scale: condensed, then widened for the squeeze.
    sx = CONDENSE * WIDEN
    scaled_w = int(round(big_w * sx))
    canvas = canvas.resize((scaled_w, big_h), Image.LANCZOS)
    # Crop the cell around the centre of the advance box.
    cx = scaled_w / 2.0
    left = int(round(cx - CELL_W * s / 2.0))
    canvas = canvas.crop((left, 0, left + CELL_W * s, big_h))
    # Embolden at full resolution, then box-filter down.
    if EMBOLDEN > 0:
        radius = int(round(EMBOLDEN * s))
        canvas = canvas.filter(ImageFilter.MaxFilter(2 * (radius // 2) + 1))
    small = canvas.resize((CELL_W, CELL_H), Image.BOX)
    cov = np.asarray(small, dtype=np.float32) / 255.0
    # Keep one clear column at each side so neighbouring cells never touch.
    cov[:, :2] = 0.0
    cov[:, -2:] = 0.0
    return cov


def glitch_band(rng, w, h, glyphs):
    """Continuous garbage: slices of real glyphs, shifted and broken, with blocks and scanlines."""
    band = np.zeros((h, w), dtype=np.float32)
    x = 0
    while x < w:
        g = glyphs[rng.integers(len(glyphs))]
        shard = g.copy()
        # Break the glyph into horizontal slices shifted sideways.
        y = 0
        while y < CELL_H:
            hgt = int(rng.integers(4, 18))
            shift = int(rng.integers(-8, 9))
            shard[y:y + hgt] = np.roll(shard[y:y + hgt], shift, axis=1)
            y += hgt
        if rng.random() < 0.3:
            shard = shard[::-1]
        ww = min(CELL_W, w - x)
        band[:, x:x + ww] = np.maximum(band[:, x:x + ww], shard[:h, :ww])
        x += int(rng.integers(26, 40))
    # Solid blocks and thin scanlines, as if the screen memory were torn.
    for _ in range(w // 18):
        bx = int(rng.integers(0, w))
        by = int(rng.integers(0, h))
        bw = int(rng.integers(3, 22))
        bh = int(rng.integers(3, 12))
        band[by:by + bh, bx:bx + bw] = rng.choice([0.0, 1.0, 0.6])
    for _ in range(h // 5):
        ly = int(rng.integers(0, h))
        lx = int(rng.integers(0, w))
        lw = int(rng.integers(20, 160))
        band[ly:ly + 2, lx:lx + lw] = 1.0
    return np.clip(band, 0.0, 1.0)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "font.png")
    font = ImageFont.truetype(find_font(), EM * SUPERSAMPLE)
    # Cap height from the bounding box of 'H' (in atlas pixels).
    bbox = font.getbbox("H")
    cap_height = (bbox[3] - bbox[1]) / SUPERSAMPLE
    cap_top = CAP_CENTRE - cap_height / 2.0

    alpha = np.zeros((HEIGHT, WIDTH), dtype=np.float32)
    glyphs = []
    for code in range(33, 127):
        cov = render_glyph(font, chr(code), cap_top, cap_height)
        col, row = code % PER_ROW, code // PER_ROW
        alpha[row * CELL_H:(row + 1) * CELL_H, col * CELL_W:(col + 1) * CELL_W] = cov
        glyphs.append(cov)

    # Garbage where corrupted bytes land: control cells 1-31 of row 0 and the two low bands.
    rng = np.random.default_rng(1997)
    alpha[0:CELL_H, CELL_W:32 * CELL_W] = glitch_band(rng, 31 * CELL_W, CELL_H, glyphs)
    alpha[360:436, :] = glitch_band(rng, WIDTH, 76, glyphs)
    alpha[436:HEIGHT, :] = glitch_band(rng, WIDTH, 76, glyphs)

    rgba = np.empty((HEIGHT, WIDTH, 4), dtype=np.uint8)
    rgba[..., 0:3] = 255
    rgba[..., 3] = np.clip(np.round(alpha * 255.0), 0, 255).astype(np.uint8)
    Image.fromarray(rgba, "RGBA").save(out, optimize=True)
    print("wrote", out)


if __name__ == "__main__":
    main()
