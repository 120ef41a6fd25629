#!/usr/bin/python3
"""Generates button.png, the key cap every on-screen control button is drawn with,
and button_back.png, the lit backing behind the chosen cannon-count button.

Run from anywhere: /usr/bin/python3 assets/images/make_button.py
Needs python3-pil and python3-numpy.

The button is drawn 32 x 32 HUD units with a black one-character label on top,
so the cap is light, with a bevel that stays readable when shrunk to ~20 px.
64 x 64 texels: about two texels per drawn unit. Transparent texels carry the
rim colour so the rounded corners don't fringe under linear filtering.

The backing is drawn 52 x 52 units with the 32 x 32 button centred on it, so
only its outer ten units show: an amber frame with a soft glow around the cap.
104 x 104 texels, two per unit; the glow fades into transparent amber.
"""
import os

import numpy as np
from PIL import Image

SIZE = 64
RADIUS = 11.0
RIM = 4.0


def rounded_box_distance(x, y, half, radius):
    # Signed distance to a rounded square centred at the origin (negative inside).
    qx = np.abs(x) - (half - radius)
    qy = np.abs(y) - (half - radius)
    outside = np.hypot(np.maximum(qx, 0), np.maximum(qy, 0))
    inside = np.minimum(np.maximum(qx, qy), 0)
    return outside + inside - radius


def main():
    c = (np.arange(SIZE) + 0.5) - SIZE / 2
    x, y = np.meshgrid(c, c)
    d = rounded_box_distance(x, y, SIZE / 2 - 1.0, RADIUS)

    alpha = np.clip(0.5 - d, 0.0, 1.0)

    rim_colour = np.array([70, 78, 92], dtype=float)
    face_top = np.array([236, 240, 246], dtype=float)
    face_bottom = np.array([180, 188, 202], dtype=float)

    # Face: a vertical gradient, lit from above.
    t = ((y + SIZE / 2) / SIZE)[..., None]
    face = face_top * (1 - t) + face_bottom * t

    # Bevel: the rim band is darker, brighter along its top edge.
    rim_weight = np.clip((d + RIM) / 1.5, 0.0, 1.0)[..., None]
    top_light = np.clip(-y / (SIZE / 2), 0.0, 1.0)[..., None]
    rim = rim_colour + (np.array([150, 160, 175]) - rim_colour) * top_light
    rgb = face * (1 - rim_weight) + rim * rim_weight

    # A soft inner highlight just below the top rim.
    glow = np.exp(-((y + SIZE / 2 - RIM - 4) ** 2) / 10.0)[..., None] * np.clip(-d - RIM, 0, 1)[..., None]
    rgb = np.clip(rgb + glow * 18, 0, 255)

    image = np.zeros((SIZE, SIZE, 4), dtype=np.uint8)
    image[..., :3] = np.where(alpha[..., None] > 0, rgb, rim_colour).astype(np.uint8)
    image[..., 3] = (alpha * 255).round().astype(np.uint8)

    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "button.png")
    Image.fromarray(image, "RGBA").save(out)
    print("wrote", out)
    make_backing()


def make_backing():
    size = 104
    c = (np.arange(size) + 0.5) - size / 2
    x, y = np.meshgrid(c, c)
    # The cap covers the middle 64 texels; the frame hugs it from 66 to 84 texels across.
    d = rounded_box_distance(x, y, 42.0, 14.0)
    frame = np.clip(0.5 - d, 0.0, 1.0)
    glow = np.exp(-np.maximum(d, 0.0) ** 2 / 60.0) * (d > 0)
    alpha = np.clip(frame * 0.95 + glow * 0.8, 0.0, 1.0)

    amber = np.array([255, 196, 70], dtype=float)
    hot = np.array([255, 240, 190], dtype=float)
    # The frame brightens towards its inner edge, where it meets the cap.
    inner = np.clip((-d) / 10.0, 0.0, 1.0)[..., None]
    rgb = amber * (1 - inner) + hot * inner

    image = np.zeros((size, size, 4), dtype=np.uint8)
    image[..., :3] = rgb.astype(np.uint8)
    image[..., 3] = (alpha * 255).round().astype(np.uint8)
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "button_back.png")
    Image.fromarray(image, "RGBA").save(out)
    print("wrote", out)


if __name__ == "__main__":
    main()
