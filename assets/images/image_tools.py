"""Helpers shared by the image generator scripts beside this file."""
import numpy as np


def bleed(rgb, alpha):
    # Transparent texels take their nearest painted neighbours' colour, so edges
    # don't fringe under linear filtering.
    rgb = rgb.copy()
    known = alpha > 0.02
    if not known.any():
        return rgb
    while not known.all():
        acc = np.zeros_like(rgb)
        cnt = np.zeros(alpha.shape)
        for dy, dx in ((-1, 0), (1, 0), (0, -1), (0, 1)):
            k = np.roll(known, (dy, dx), axis=(0, 1))
            acc += np.roll(rgb, (dy, dx), axis=(0, 1)) * k[..., None]
            cnt += k
        grow = (~known) & (cnt > 0)
        if not grow.any():
            break
        rgb[grow] = acc[grow] / cnt[grow][..., None]
        known |= grow
    return rgb
