#!/usr/bin/python3
"""Generates the main menu's pictures: the title letters letter1.png ... letter6.png
("V", "O", "R", "N", "I", "K") and the how-to-play pages info1.png ... info5.png.

Run from anywhere: /usr/bin/python3 assets/images/make_menu_images.py
Needs python3-pil and python3-numpy, and the DejaVu fonts.

Letters: each is drawn 128 x 128 units at y 10, its left edge at half the virtual width plus
-172, -131, -86, -37, 5 and 45, with additive blending; the shaders multiply colour by alpha,
so texels outside the glyph and its glow are black and transparent. The glyphs are laid out
on one line across the six overlapping boxes, each inside its own box with a margin, so the
six pictures drawn at their places spell the word evenly.

Pages: 800 x 550 units at the top of the screen, over black, alpha blended (additive while two
pages cross-fade): the background is black and transparent, text and pictures carry their
coverage in alpha. The menu's buttons sit under the pages around y 550 to 570, so nothing
is drawn below y 515.
"""
import os
import sys

import numpy as np
from PIL import Image, ImageDraw, ImageFilter, ImageFont

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from image_tools import bleed  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
SS = 4
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
FONT_BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"




def save(name, rgb, alpha, spread=True):
    """spread: transparent texels take their neighbours' colour; pages leave them black,
    which is what they are shown over."""
    rgb = np.asarray(rgb, dtype=float)
    rgb = bleed(rgb, alpha) if spread else rgb * (alpha > 0)[..., None]
    image = np.zeros(alpha.shape + (4,), dtype=np.uint8)
    image[..., :3] = np.clip(rgb, 0, 255).round().astype(np.uint8)
    image[..., 3] = np.clip(alpha * 255, 0, 255).round().astype(np.uint8)
    Image.fromarray(image, "RGBA").save(os.path.join(HERE, name))
    print("wrote", name, image.shape[1], "x", image.shape[0])


# ---------------------------------------------------------------- title letters

GLYPH_H = 84.0  # units
TOP = 28.0      # glyph top in menu units (the boxes start at y 10)
BOX_OFFSETS = (-172, -131, -86, -37, 5, 45)
T = 11.0        # stroke


def glyph_shapes(letter):
    """Filled shapes in glyph units (x from 0 to the width, y down from 0 to 84): a list of
    ('poly', points), ('rect', box), ('rrect', box, radius), ('hole', box, radius)."""
    H = GLYPH_H
    if letter == "V":
        return 42, [("poly", [(0, 0), (12, 0), (21, 62), (30, 0), (42, 0), (27, H), (15, H)])]
    if letter == "O":
        return 42, [("rrect", (0, 0, 42, H), 15), ("hole", (T, T, 42 - T, H - T), 5)]
    if letter == "R":
        return 40, [("rrect", (0, 0, 40, 48), 15), ("hole", (T, T, 40 - T, 48 - T), 4),
                    ("rect", (0, 0, T, H)), ("rect", (0, 0, 20, T)), ("rect", (0, 48 - T, 20, 48)),
                    ("poly", [(15, 44), (27, 44), (40, H), (28, H)])]
    if letter == "N":
        return 42, [("rect", (0, 0, T, H)), ("rect", (42 - T, 0, 42, H)),
                    ("poly", [(0, 0), (12.5, 0), (42, H), (29.5, H)])]
    if letter == "I":
        return T, [("rect", (0, 0, T, H))]
    if letter == "K":
        return 40, [("rect", (0, 0, T, H)),
                    ("poly", [(T - 2, 40), (26, 0), (39.5, 0), (T + 3, 58)]),
                    ("poly", [(21, 30), (40, H), (27, H), (T - 3, 56)])]
    raise ValueError(letter)


def letter_mask(letter, x0, scale, size):
    """Coverage of one glyph whose left edge is x0 units from the box's left edge."""
    width, shapes = glyph_shapes(letter)
    k = scale * SS
    big = Image.new("L", (size * SS, size * SS), 0)
    d = ImageDraw.Draw(big)
    y0 = TOP - 10

    def pt(x, y):
        return ((x0 + x) * k, (y0 + y) * k)

    for shape in shapes:
        kind = shape[0]
        if kind == "poly":
            d.polygon([pt(x, y) for x, y in shape[1]], fill=255)
        elif kind == "rect":
            a, b, c, e = shape[1]
            d.rectangle(pt(a, b) + tuple(v - 1 for v in pt(c, e)), fill=255)
        elif kind in ("rrect", "hole"):
            a, b, c, e = shape[1]
            d.rounded_rectangle(pt(a, b) + tuple(v - 1 for v in pt(c, e)), radius=shape[2] * k,
                                fill=255 if kind == "rrect" else 0)
    # Closing seals the hairline seams where the shapes of one glyph meet.
    return big.filter(ImageFilter.MaxFilter(5)).filter(ImageFilter.MinFilter(5))


def make_letters():
    word = "VORNIK"
    gap = 8.0
    widths = [glyph_shapes(c)[0] for c in word]
    total = sum(widths) + gap * (len(word) - 1)
    x = -total / 2
    scale = 2.0
    size = 256  # texels for 128 units
    for i, letter in enumerate(word):
        local = x - BOX_OFFSETS[i]
        assert 10 <= local and local + widths[i] <= 118, letter  # stays inside its own box
        big = letter_mask(letter, local, scale, size)
        fill = np.asarray(big.resize((size, size), Image.BOX), dtype=float) / 255.0
        # A thin darker inline just inside the edge, and a soft glow outside it.
        inner = np.asarray(big.filter(ImageFilter.MinFilter(int(2.2 * scale * SS) | 1))
                           .resize((size, size), Image.BOX), dtype=float) / 255.0
        glow = np.asarray(big.resize((size, size), Image.BOX).filter(ImageFilter.GaussianBlur(5 * scale)),
                          dtype=float) / 255.0
        ys = np.clip((np.arange(size)[:, None] / scale + 10 - TOP) / GLYPH_H, 0, 1)[..., None]
        top = np.array([255, 246, 210], float)
        bottom = np.array([255, 150, 40], float)
        face = top * (1 - ys) + bottom * ys
        edge = face * 0.55
        rgb = face * inner[..., None] + edge * (1 - inner[..., None])
        halo = np.array([255, 110, 20], float)
        glow_a = np.clip(glow * 1.6, 0, 1) * 0.45
        alpha = fill + glow_a * (1 - fill)
        safe = np.where(alpha > 0, alpha, 1)[..., None]
        rgb = (rgb * fill[..., None] + halo * (glow_a * (1 - fill))[..., None]) / safe
        save("letter%d.png" % (i + 1), rgb, alpha)
        x += widths[i] + gap


# ---------------------------------------------------------------- how-to-play pages

PAGE_SCALE = 1.28  # 1024 x 704 texels for 800 x 550 units
PAGE_SIZE = (1024, 704)
WHITE = (226, 232, 242)
AMBER = (255, 200, 90)
DIM = (150, 160, 180)
RED = (230, 50, 40)
GREEN = (60, 210, 70)
BLUE = (60, 110, 240)
YELLOW = (240, 210, 40)
PURPLE = (128, 0, 255)
SAND = (176, 140, 92)
STEEL = (44, 50, 64)
KEYCAP = (200, 206, 218)


class Page:
    """Draws in page units onto a supersampled RGBA canvas (black, transparent)."""

    def __init__(self):
        self.k = PAGE_SCALE * SS
        w, h = PAGE_SIZE
        self.image = Image.new("RGBA", (w * SS, h * SS), (0, 0, 0, 0))
        self.draw = ImageDraw.Draw(self.image)
        self.fonts = {}

    def font(self, size, bold=False):
        key = (size, bold)
        if key not in self.fonts:
            self.fonts[key] = ImageFont.truetype(FONT_BOLD if bold else FONT, int(size * self.k))
        return self.fonts[key]

    def p(self, x, y):
        return (x * self.k, y * self.k)

    def box(self, x0, y0, x1, y1):
        return self.p(x0, y0) + self.p(x1, y1)

    def text(self, x, y, s, size=19, colour=WHITE, bold=False, anchor="la"):
        self.draw.text(self.p(x, y), s, font=self.font(size, bold), fill=colour + (255,), anchor=anchor)

    def width(self, s, size=19, bold=False):
        return self.draw.textlength(s, font=self.font(size, bold)) / self.k

    def paragraph(self, x, y, width, s, size=17.5, colour=WHITE, leading=1.36):
        """Word-wrapped text; words between ** and ** are set in bold amber. Returns the y
        below the last line."""
        words = []
        lit = False
        for w in s.split():
            opens = w.startswith("**")
            closes = w.endswith("**") or "**" in w[2:]
            words.append((w.replace("**", ""), lit or opens))
            lit = (lit or opens) and not closes
        line_h = size * leading
        line = []

        def flush(line, y):
            cx = x
            for word, hl in line:
                self.text(cx, y, word, size, AMBER if hl else colour, bold=hl)
                cx += self.width(word + " ", size, bold=hl)

        for item in words:
            trial = " ".join(v for v, _ in line + [item])
            if line and self.width(trial, size, bold=True) > width:
                flush(line, y)
                y += line_h
                line = []
            line.append(item)
        if line:
            flush(line, y)
            y += line_h
        return y

    def title(self, s, number):
        self.text(400, 22, s, 34, AMBER, bold=True, anchor="ma")
        self.text(770, 30, "%d / 5" % number, 17, DIM, anchor="ra")
        self.draw.rectangle(self.box(40, 68, 760, 70), fill=AMBER + (255,))

    def keycap(self, x, y, label, size=26):
        """A key of the keyboard or an on-screen button, as the game draws its buttons."""
        w = max(size, self.width(label, size * 0.62, bold=True) + size * 0.5)
        self.draw.rounded_rectangle(self.box(x, y, x + w, y + size), radius=size * 0.18 * self.k,
                                    fill=(70, 76, 92, 255))
        self.draw.rounded_rectangle(self.box(x + 1.5, y + 1.5, x + w - 1.5, y + size - 1.5),
                                    radius=size * 0.14 * self.k, fill=KEYCAP + (255,))
        self.text(x + w / 2, y + size / 2, label, size * 0.62, (0, 0, 0), bold=True, anchor="mm")
        return x + w

    def rect(self, x0, y0, x1, y1, colour, radius=0, outline=None, width=0):
        if radius:
            self.draw.rounded_rectangle(self.box(x0, y0, x1, y1), radius=radius * self.k, fill=colour + (255,),
                                        outline=None if outline is None else outline + (255,),
                                        width=int(width * self.k))
        else:
            self.draw.rectangle(self.box(x0, y0, x1, y1), fill=colour + (255,),
                                outline=None if outline is None else outline + (255,), width=int(width * self.k))

    def line(self, points, colour, width=3):
        self.draw.line([self.p(x, y) for x, y in points], fill=colour + (255,), width=int(width * self.k),
                       joint="curve")

    def poly(self, points, colour):
        self.draw.polygon([self.p(x, y) for x, y in points], fill=colour + (255,))

    def bolt(self, x0, y0, x1, y1, colour=(140, 170, 255), width=3):
        pts = [(x0, y0)]
        for i in range(1, 6):
            t = i / 6
            pts.append((x0 + (x1 - x0) * t + (8 if i % 2 else -8), y0 + (y1 - y0) * t))
        pts.append((x1, y1))
        self.line(pts, colour, width)

    def cannon(self, x, y, scale=1.0):
        """A small turret standing on the line y, its barrel up."""
        self.rect(x - 3 * scale, y - 30 * scale, x + 3 * scale, y - 8 * scale, (150, 156, 170))
        self.draw.pieslice(self.box(x - 14 * scale, y - 16 * scale, x + 14 * scale, y + 12 * scale), 180, 360,
                           fill=(110, 116, 132, 255))

    def board(self, x0, y0, x1, y1):
        self.rect(x0 - 3, y0 - 3, x1 + 3, y1 + 3, STEEL, radius=3)
        self.rect(x0, y0, x1, y1, SAND)

    def save(self, name):
        w, h = PAGE_SIZE
        small = np.asarray(self.image.resize((w, h), Image.BOX), dtype=float)
        alpha = small[..., 3] / 255.0
        rgb = small[..., :3] / np.where(alpha > 0, alpha, 1)[..., None]  # box filter premultiplies
        save(name, rgb, alpha, spread=False)


def page1():
    pg = Page()
    pg.title("How to play", 1)
    y = pg.paragraph(40, 90, 460, "Squares fall down the board. The **cannons** at the bottom aim and shoot by "
                     "themselves: you never aim. You decide how many cannons stand, how your resources "
                     "are spent and when to use your upgrades.")
    y = pg.paragraph(40, y + 10, 460, "Every square that gets through **hurts** the board and tears up its "
                     "picture. The hurt wears off, but two leaks within two seconds lose the board.")
    y += 14
    for mode, what in (("1 player game:", "clear every wave of the map and beat its target score."),
                       ("1 player survival:", "the waves never end: hold out as long as you can."),
                       ("2 player game:", "two boards side by side; the first board that falls loses.")):
        y = pg.paragraph(40, y, 460, "**%s** %s" % (mode, what))
        y += 4
    # A little board: falling squares, two cannons and one square slipping through.
    bx0, by0, bx1, by1 = 540, 95, 730, 435
    pg.board(bx0, by0, bx1, by1)
    for sx, sy, s in ((580, 130, 18), (640, 180, 14), (700, 150, 20), (600, 260, 16), (680, 300, 12),
                      (560, 360, 14)):
        pg.rect(sx - s / 2, sy - s / 2, sx + s / 2, sy + s / 2, (0, 0, 0))
    for cx in (588, 682):
        pg.cannon(cx, by1 - 6)
    pg.line([(588, by1 - 36), (640, 180)], (255, 240, 160), 2)
    pg.line([(682, by1 - 36), (680, 300)], (255, 240, 160), 2)
    pg.rect(552, 445, 570, 463, (0, 0, 0), outline=RED, width=2)
    pg.line([(561, 402), (561, 440)], RED, 3)
    pg.poly([(553, 436), (569, 436), (561, 446)], RED)
    pg.text(580, 446, "a leak hurts", 17, RED)
    pg.text(635, 470, "your board", 17, DIM, anchor="ma")
    pg.save("info1.png")


def page2():
    pg = Page()
    pg.title("Cannons and resources", 2)
    y = pg.paragraph(40, 90, 720, "Choose how many cannons stand, from none to three, with the keys or "
                     "the buttons under the board. After a change the old cannons sink and the new ones "
                     "rise; they only shoot once they stand.")
    for n in range(4):
        x = pg.keycap(60 + 120 * n, y + 14, str(n), 34)
        for i in range(n):
            pg.cannon(x + 18 + 20 * i, y + 48, 0.6)
    y += 72
    y = pg.paragraph(40, y, 720, "Every cannon costs **resources**. The bar under the board shows the "
                     "split: red is firepower, green is what goes into upgrades. Fewer cannons make "
                     "upgrades faster; with no cannons everything goes into upgrades, and nothing "
                     "stops the squares.")
    # The firepower / resources bar at three cannons, two and one.
    bar_y = y + 12
    for row, (count, split) in enumerate(((3, 288), (1, 96))):
        yy = bar_y + row * 44
        bx = 120
        pg.rect(bx, yy, bx + split, yy + 30, RED)
        pg.rect(bx + split, yy, bx + 384, yy + 30, GREEN)
        for i in range(1, 4):
            pg.rect(bx + 96 * i - 1.5, yy, bx + 96 * i + 1.5, yy + 30, STEEL)
        pg.draw.rounded_rectangle(pg.box(bx - 1, yy - 1, bx + 385, yy + 31), radius=4 * pg.k,
                                  outline=STEEL + (255,), width=int(3 * pg.k))
        pg.text(bx + 90, yy + 5, "Firepower", 16, (0, 0, 0), bold=True, anchor="ra")
        pg.text(bx + 378, yy + 5, "Resources", 16, (0, 0, 0), bold=True, anchor="ra")
        pg.text(bx + 400, yy + 6, "%d cannon%s" % (count, "s" if count > 1 else ""), 17, DIM)
    y = bar_y + 96
    y = pg.paragraph(40, y, 720, "The **Damage**, **Range** and **Speed** gauges on the right show what "
                     "your cannons can do. Permanent upgrades fill them for good, temporary ones "
                     "add a pale part on top for a while.")
    pg.save("info2.png")


def page3():
    pg = Page()
    pg.title("Upgrades", 3)
    y = pg.paragraph(40, 90, 720, "Resources fill two meters, **Permanent** and **Temporary**. Each time a "
                     "meter is full a new upgrade is made. The mix column beside them sets the split: "
                     "hold Q to make more permanent upgrades, A to make more temporary ones.")
    # Two meters with their cells, and the mix column.
    mx, my = 80, y + 10
    for row, (label, cells) in enumerate((("Permanent", (RED, GREEN, BLUE, RED)),
                                          ("Temporary", (GREEN, YELLOW, BLUE)))):
        yy = my + row * 80
        pg.rect(mx, yy, mx + 225, yy + 30, (255, 255, 255))
        pg.rect(mx, yy, mx + 130 - 60 * row, yy + 30, GREEN)
        pg.text(mx + 5, yy + 5, label, 17, (0, 0, 0), bold=True)
        for i, c in enumerate(cells):
            pg.rect(mx + 50 * i + 2, yy + 32, mx + 50 * i + 48, yy + 60, c, radius=3)
    pg.rect(mx + 260, my, mx + 290, my + 140, (255, 255, 128), radius=3)
    pg.rect(mx + 260, my + 80, mx + 290, my + 140, (255, 90, 90), radius=3)
    pg.keycap(mx + 300, my - 2, "Q", 30)
    pg.keycap(mx + 300, my + 112, "A", 30)
    pg.text(mx + 340, my + 4, "more permanent", 17, DIM)
    pg.text(mx + 340, my + 118, "more temporary", 17, DIM)
    y = my + 160
    y = pg.paragraph(40, y, 720, "Permanent upgrades ride the conveyor into your cannons: **red** damage, "
                     "**green** range, **blue** speed. Temporary ones wait in your stock: press S to use "
                     "the first, a strong boost that wears off over 25 seconds.")
    y = pg.paragraph(40, y + 8, 720, "Yellow upgrades are special: **bonus zaps** (extra lightning for 15 "
                     "seconds), a **strike** that hits every square on the board, and a **production "
                     "boost** (both meters fill three times as fast for 10 seconds).")
    pg.keycap(mx + 160, my + 110, "S", 30)
    pg.text(mx + 196, my + 116, "use", 17, DIM)
    pg.save("info3.png")


def page4():
    pg = Page()
    pg.title("Combos and score", 4)
    y = pg.paragraph(40, 90, 440, "Every kill raises your **combo** and adds time to the combo bar. Keep "
                     "killing before the bar runs dry, or the combo starts over from one.")
    y = pg.paragraph(40, y + 10, 440, "A kill scores half the combo, rounded up, so long combos pay "
                     "well. A square blown apart with **overkill** counts twice.")
    y = pg.paragraph(40, y + 10, 440, "Every tenth kill of a combo sends **lightning** at random squares, "
                     "and more bolts the longer the combo runs.")
    y = pg.paragraph(40, y + 10, 720, "In a 1 player game, beat the map's **target score**. Each map gives "
                     "up to 100 **unlock points**: your best score there as a share of its target. "
                     "Your points across all maps open the next maps. Best scores are kept for every "
                     "map, in the game and in survival.")
    # The combo bar and a kill sending lightning.
    cx, cy = 520, 100
    pg.rect(cx, cy, cx + 210, cy + 40, (255, 255, 255))
    pg.rect(cx + 80, cy, cx + 210, cy + 40, GREEN)
    pg.draw.rounded_rectangle(pg.box(cx - 1, cy - 1, cx + 211, cy + 41), radius=4 * pg.k,
                              outline=(120, 132, 156, 255), width=int(2 * pg.k))
    pg.text(cx + 7, cy + 8, "Combo", 21, (0, 0, 0), bold=True)
    pg.text(cx + 205, cy + 5, "10", 27, (0, 0, 0), bold=True, anchor="ra")
    pg.board(520, 170, 730, 320)
    for sx, sy in ((560, 200), (690, 210), (620, 280)):
        pg.rect(sx - 8, sy - 8, sx + 8, sy + 8, (0, 0, 0))
    pg.draw.ellipse(pg.box(630, 225, 650, 245), fill=(255, 255, 255, 255))
    for sx, sy in ((560, 200), (690, 210), (620, 280)):
        pg.bolt(640, 235, sx, sy)
    pg.save("info4.png")


def page5():
    pg = Page()
    pg.title("Two players and keys", 5)
    y = pg.paragraph(40, 90, 720, "In a 2 player game the **left** board is played with the keyboard and "
                     "the **right** board with the mouse on its buttons. The first board that falls loses.")
    y += 8
    x = 60
    for k in ("0", "1", "2", "3"):
        x = pg.keycap(x, y, k, 30) + 6
    pg.text(x + 8, y + 5, "cannons", 18, DIM)
    x = 330
    for k in ("Q", "A"):
        x = pg.keycap(x, y, k, 30) + 6
    pg.text(x + 8, y + 5, "mix", 18, DIM)
    x = pg.keycap(500, y, "S", 30)
    pg.text(x + 14, y + 5, "use", 18, DIM)
    x = pg.keycap(620, y, "W", 30)
    pg.text(x + 14, y + 5, "disturb", 18, DIM)
    y += 52
    y = pg.paragraph(40, y, 720, "**W** turns disturbing on and off. While you disturb, your cannons stand "
                     "down and your meter fills; when it is full, your opponent gets extra squares for "
                     "as long as you keep it up. Turn it off and the meter drains: your cannons come "
                     "back once it is below half.")
    y += 16
    pg.text(40, y, "Any time", 19, AMBER, bold=True)
    y += 34
    x = 60
    for k in ("Esc", "P"):
        x = pg.keycap(x, y, k, 30) + 6
    pg.text(x + 8, y + 5, "or the right mouse button: pause", 18, DIM)
    y += 44
    x = pg.keycap(60, y, "F5", 30) + 6
    x = pg.keycap(x, y, "F12", 30)
    pg.text(x + 14, y + 5, "screenshot", 18, DIM)
    y += 56
    pg.paragraph(40, y, 720, "A one player board is played with the keys 0-3, Q, A and S, or with the "
                 "mouse on the buttons next to the board.")
    pg.save("info5.png")


if __name__ == "__main__":
    make_letters()
    page1()
    page2()
    page3()
    page4()
    page5()
