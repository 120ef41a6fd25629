#!/usr/bin/python3
"""Synthesises the game's 13 sound effects into this folder as OGG files.

Run:   /usr/bin/python3 assets/sound/make_sounds.py [--wav DIR]
Needs: python3 with numpy (Debian python3-numpy), oggenc (vorbis-tools),
       sox (decodes each result to check its peak and print its level).
--wav DIR also keeps the rendered 16-bit WAVs there for listening.

Every effect is mono and mastered to the same short-term loudness
(EFFECT_LOUDNESS, K-weighted over 200 ms) because the game plays all
effects at one volume. Output is deterministic: each effect has its own seed.
"""
import os
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from synth import (SR, additive, convolve, encode_ogg, env_ad, env_adsr, fade_edges, filt,  # noqa: E402
                   fm, lowpass_gain, midi_hz, momentary_db, noise, read_ogg, reverb_ir,
                   samples, saw_w, seconds, soft_clip, square_w, sweep_bands, tri_w)

HERE = os.path.dirname(os.path.abspath(__file__))
EFFECT_LOUDNESS = -15.0   # dB, loudest 200 ms window
PEAK_CEILING = 0.84       # about -1.5 dBFS, leaves room for the encoder


def smooth_random(n, rate, rng, lo=0.0, hi=1.0):
    """Random control curve changing about `rate` times per second."""
    pts = max(int(n / SR * rate) + 2, 2)
    v = rng.uniform(lo, hi, pts)
    x = np.linspace(0, pts - 1, n)
    i = np.floor(x).astype(int)
    f = x - i
    f = f * f * (3 - 2 * f)
    return v[i] * (1 - f) + v[np.minimum(i + 1, pts - 1)] * f


def crackle(n, density, rng):
    """Sparse pops of random height: the dust and arcing in static."""
    x = np.zeros(n)
    count = rng.poisson(density * n / SR)
    pos = rng.integers(0, n, count)
    x[pos] = rng.uniform(-1, 1, count) * rng.uniform(0.2, 1.0, count) ** 2
    return x


def tv_static(n, rng, lo=400, hi=7000):
    """Band-limited hiss with flutter and pops, like an untuned set."""
    hiss = filt(noise(n, rng), [('hp', lo), ('lp', hi), ('peak', 2500, 1.0, 3)])[:n]
    flutter = 0.65 + 0.35 * smooth_random(n, 25, rng)
    pops = filt(crackle(n, 120, rng), [('hp', 1200), ('lp', 9000)])[:n]
    return hiss / (np.std(hiss) + 1e-9) * flutter + pops * 3.0


def mains_buzz(n, base=50.0, bright=0.6):
    w = lambda k: (1.0 / k) * (1.0 if k % 2 else bright)
    return additive(base, n, w, nharm=40) * 0.5


def static3(rng):
    """Boot: power-on thump, degauss wobble, then static settling over hum."""
    n = samples(5.0)
    t = seconds(n)
    thump = additive(70 * np.exp(-t * 6) + 38, n, tri_w, nharm=8) * env_ad(n, 0.004, 0.12)
    degauss = mains_buzz(n, 50.0, 0.9) * env_ad(n, 0.02, 0.6) * (1 + 0.5 * np.sin(2 * np.pi * 7 * t))
    degauss = filt(degauss, [('lp', 1800), ('peak', 300, 1.2, 5)])[:n]
    hum = mains_buzz(n, 50.0, 0.4) * 0.18
    st = tv_static(n, rng) * 0.22
    st_env = np.clip((t - 0.25) / 0.6, 0, 1) * (0.85 + 0.15 * smooth_random(n, 2, rng))
    whine = np.sin(2 * np.pi * 7800 * t) * 0.012 * np.clip((t - 0.3) / 1.0, 0, 1)
    x = thump * 1.3 + degauss * 0.7 + hum + st * st_env + whine
    x *= np.clip((5.0 - t) / 1.2, 0, 1) ** 1.5
    return fade_edges(x, 0.001, 0.05)


def static1(rng):
    """Short static burst with a tuning swish, for a screen opening."""
    n = samples(0.55)
    t = seconds(n)
    st = tv_static(n, rng, 300, 9000)
    centre = 900 * 2 ** (3.2 * t / 0.55)
    swish = sweep_bands(noise(n, rng), lambda f: np.exp(-np.log2(f / centre) ** 2 * 1.5))
    chop = 0.55 + 0.45 * (smooth_random(n, 60, rng) > 0.35)
    chop = filt(chop, [('lp', 400)], circular=True)
    env = env_ad(n, 0.004, 0.16) * 0.6 + env_ad(n, 0.03, 0.3) * 0.4
    x = (st * 0.7 + swish / np.std(swish) * 0.5) * chop * env
    return fade_edges(x, 0.001, 0.06)


def static2(rng):
    """Switch-off: the static collapses, a falling whine, a final pop."""
    n = samples(1.25)
    t = seconds(n)
    st = tv_static(n, rng, 150, 12000)
    cutoff = 9000 * np.exp(-t * 4.2) + 120
    st = sweep_bands(st, lowpass_gain(cutoff, 2))
    st_env = env_ad(n, 0.005, 0.55) * 0.8 + 0.2 * np.clip(1 - t / 1.1, 0, 1)
    whine_f = 2600 * np.exp(-t * 3.0) + 60
    whine = additive(whine_f, n, tri_w, nharm=6) * env_ad(n, 0.01, 0.45) * 0.35
    pop_t = samples(1.05)
    pop = np.zeros(n)
    m = n - pop_t
    tp = seconds(m)
    pop[pop_t:] = np.sin(2 * np.pi * (90 * tp - 30 * tp * tp)) * env_ad(m, 0.001, 0.05)
    x = st * st_env * 0.6 + whine + pop * 0.6
    return fade_edges(x, 0.001, 0.04)


def button4(rng):
    """Soft tick for moving the selection."""
    n = samples(0.09)
    t = seconds(n)
    body = np.sin(2 * np.pi * 1250 * t) * env_ad(n, 0.0008, 0.018)
    under = np.sin(2 * np.pi * 620 * t) * env_ad(n, 0.001, 0.03) * 0.6
    tick = filt(noise(n, rng) * env_ad(n, 0.0002, 0.003), [('bp', 3500, 1.2)])[:n]
    x = body + under + tick * 0.8
    return filt(fade_edges(x, 0.0005, 0.02), [('lp', 6000)])[:n]


def shot(rng):
    """Short soft zap: a falling tone with a puff of noise."""
    n = samples(0.13)
    t = seconds(n)
    f = 250 + 1100 * np.exp(-t / 0.025)
    tone = additive(f, n, tri_w, nharm=5) * env_ad(n, 0.001, 0.04)
    sub = np.sin(2 * np.pi * phase_cycles(160 * np.exp(-t * 6), n)) * env_ad(n, 0.002, 0.05) * 0.5
    puff = filt(noise(n, rng) * env_ad(n, 0.0005, 0.012), [('bp', 2200, 0.8)])[:n]
    x = tone + sub + puff * 0.5
    return filt(fade_edges(x, 0.0005, 0.03), [('lp', 5000)])[:n]


def phase_cycles(freq, n):
    return np.cumsum(np.broadcast_to(freq, (n,))) / SR


def build(rng):
    """Mechanical build: a motor spins up and ratchets, winds down onto a latch
    clunk, and the housing rings out. It ends well inside the 100 steps before
    the rebuild plays it again, so the unique replay never cuts the tail."""
    n = samples(1.6)
    t = seconds(n)
    spin = np.clip(t / 0.35, 0, 1)
    spin = spin * spin * (3 - 2 * spin)
    # The motor winds down from 0.92 s: pitch and level sag together.
    down = np.clip((t - 0.92) / 0.35, 0, 1)
    down = down * down * (3 - 2 * down)
    f = (70 + 75 * spin + 6 * np.sin(2 * np.pi * 3 * t)) * (1 - 0.55 * down)
    motor = additive(f, n, saw_w, nharm=60)
    motor = filt(motor, [('bp', 900, 1.5), ('peak', 2400, 3.0, 6), ('hp', 100)])[:n] * 2.0
    servo = np.sin(2 * np.pi * phase_cycles(f * 9, n)) * 0.05
    motor_env = np.clip(t / 0.06, 0, 1) * np.exp(-np.maximum(t - 0.94, 0) / 0.13)
    clicks = np.zeros(n)
    rate = (14 + 14 * spin) * (1 - 0.55 * down)
    ph = phase_cycles(rate, n)
    edges = np.nonzero(np.diff(np.floor(ph)) > 0)[0]
    for e in edges:
        if t[e] > 1.08:
            break
        m = min(samples(0.012), n - e)
        g = rng.uniform(0.5, 1.0) * np.exp(-max(t[e] - 0.94, 0) / 0.09)
        clicks[e:e + m] += g * noise(m, rng) * env_ad(m, 0.0003, 0.002)
    clicks = filt(clicks, [('bp', 3000, 1.0)])[:n]
    # The latch: a low knock, a contact click and the ring of the housing.
    latch_t = samples(1.12)
    m = n - latch_t
    tl = seconds(m)
    knock = np.sin(2 * np.pi * phase_cycles(150 * (1 + 0.4 * np.exp(-tl / 0.01)), m)) * env_ad(m, 0.001, 0.05)
    contact = filt(noise(m, rng), [('bp', 1800, 1.5)])[:m] * env_ad(m, 0.0005, 0.008)
    ring = sum(a * np.sin(2 * np.pi * fr * tl) * env_ad(m, 0.001, d)
               for fr, a, d in ((612, 0.30, 0.12), (1473, 0.18, 0.07), (2741, 0.10, 0.04)))
    latch = np.zeros(n)
    latch[latch_t:] = knock + contact * 0.9 + ring
    dry = (motor + servo) * motor_env * (0.85 + 0.15 * smooth_random(n, 18, rng)) + clicks * 0.5 + latch * 0.9
    # A small room gives everything the same short, natural tail.
    room = convolve(dry, reverb_ir(0.3, rng, decay=0.25, tone=5000, predelay=0.004)[0])[:n]
    x = dry + room * 0.12
    return fade_edges(x, 0.001, 0.05)


def bell(freq, n, decay, bright=1.0):
    idx = env_ad(n, 0.001, decay * 0.35) * 2.2 * bright
    return (fm(freq, n, 2.0, 1.0, idx) * 0.8 + fm(freq * 2.0, n, 3.5, 1.0, idx * 0.4) * 0.2) \
        * env_ad(n, 0.002, decay)


def button3(rng):
    """Positive chime: a quick rising major arpeggio on bells."""
    n = samples(0.95)
    x = np.zeros(n)
    for i, m in enumerate([76, 80, 83, 88]):
        s = samples(0.06 * i)
        k = n - s
        x[s:] += bell(midi_hz(m), k, 0.32 + 0.08 * i) * (0.8 + 0.1 * i)
    shimmer = filt(noise(n, rng), [('hp', 6000), ('lp', 12000)])[:n] * env_ad(n, 0.05, 0.2) * 0.04
    x = x + shimmer
    echo = np.zeros(n)
    d = samples(0.11)
    echo[d:] = x[:-d] * 0.3
    return fade_edges(filt(x + echo, [('lp', 9000)])[:n], 0.001, 0.1)


def zap_crackle(rng, base, length):
    """Electric arc: jittered buzz plus crackle, all decaying fast."""
    n = samples(length)
    t = seconds(n)
    f = base * (1 + 0.25 * (smooth_random(n, 80, rng) - 0.5)) * (1 + 0.6 * np.exp(-t / 0.04))
    buzz = additive(f, n, saw_w, nharm=50)
    buzz = filt(buzz, [('hp', 300), ('peak', 3000, 1.5, 6), ('lp', 8000)])[:n]
    gate = (smooth_random(n, 150, rng) > 0.3).astype(float)
    gate = filt(gate, [('lp', 900)], circular=True)
    cr = filt(crackle(n, 900, rng) + noise(n, rng) * 0.04, [('hp', 1500), ('lp', 10000)])[:n]
    env = env_ad(n, 0.002, length * 0.33)
    x = (buzz * 0.5 * gate + cr / (np.std(cr) + 1e-9) * 0.35) * env
    return fade_edges(x, 0.0005, 0.04)


def zap(rng, base, length):
    """Lightning zap: a crack, then a bright buzz on a clear pitch that dies
    away and darkens. Unlike the shot, the pitch barely falls: it buzzes."""
    n = samples(length)
    t = seconds(n)
    f = base * (1 + 1.5 * np.exp(-t / 0.01)) * (1 - 0.12 * t / length)
    f = f * (1 + 0.06 * (smooth_random(n, 140, rng) - 0.5))
    cutoff = 1500 + 7000 * np.exp(-t / 0.08)
    body = additive(f, n, saw_w, cutoff=cutoff, reso=1.5)
    # Noise pulsed once per cycle: the grit of an arc that still keeps the pitch.
    ph = phase_cycles(f, n) % 1.0
    pulses = filt((ph < 0.2).astype(float), [('lp', 6000)], circular=True)
    grit = filt(noise(n, rng), [('hp', 1800), ('lp', 10000)])[:n] * pulses
    # The arc flickers, but never so deep that the pitch breaks up.
    flicker = 0.65 + 0.35 * (smooth_random(n, 110, rng) > 0.4)
    flicker = filt(flicker, [('lp', 700)], circular=True)
    # The tone swells in just after the crack, so the crack is heard on its own.
    env = env_ad(n, 0.006, 0.055, 2.0) * 0.65 + env_ad(n, 0.008, 0.12, 2.0) * 0.35
    crack = filt(noise(n, rng) * env_ad(n, 0.0002, 0.003), [('hp', 2500), ('lp', 12000)])[:n]
    snap = np.sin(2 * np.pi * 3300 * t) * env_ad(n, 0.0003, 0.006)
    sizzle = filt(crackle(n, 600, rng), [('hp', 2000), ('lp', 9000)])[:n] * env_ad(n, 0.001, 0.03)
    x = ((body + grit * 0.35 * env_ad(n, 0.001, 0.08)) * flicker * env
         + crack * 3.0 + snap * 0.8 + sizzle * 1.5)
    return fade_edges(x, 0.0005, 0.05)


def combo1(rng):
    return zap(rng, 220, 0.45)


def combo2(rng):
    return zap(rng, 247, 0.47)


def combo_big(rng):
    """Strike: an electric crack, then a boom that rolls away like thunder."""
    n = samples(1.9)
    t = seconds(n)
    crack = zap_crackle(rng, 95, 0.25)
    crack = np.concatenate([crack, np.zeros(n - crack.shape[0])])
    boom = np.sin(2 * np.pi * phase_cycles(34 + 60 * np.exp(-t / 0.08), n)) * env_ad(n, 0.003, 0.45)
    rumble = noise(n, rng)
    cutoff = 150 + 2500 * np.exp(-t / 0.12)
    rumble = sweep_bands(rumble, lowpass_gain(cutoff, 2), lo=30, hi=8000)
    roll = 0.5 + 0.5 * smooth_random(n, 9, rng) ** 2
    rumble = rumble / np.std(rumble) * env_ad(n, 0.01, 0.6) * roll
    x = crack * 0.8 + soft_clip(boom * 1.6, 1.5) * 0.9 + rumble * 0.5
    return fade_edges(x, 0.0005, 0.3)


def button1(rng):
    """Click: two tiny contacts over a short knock."""
    n = samples(0.07)
    t = seconds(n)
    x = np.sin(2 * np.pi * 900 * t) * env_ad(n, 0.0005, 0.012)
    for at, g in ((0.0, 1.0), (0.007, 0.6)):
        s = samples(at)
        m = n - s
        x[s:] += filt(noise(m, rng) * env_ad(m, 0.0002, 0.0015), [('bp', 4000, 1.0)])[:m] * g
    return filt(fade_edges(x, 0.0003, 0.02), [('lp', 9000)])[:n]


def button2(rng):
    """Denied: two low, slightly sour buzzes."""
    n = samples(0.34)
    t = seconds(n)
    x = np.zeros(n)
    for at in (0.0, 0.16):
        s = samples(at)
        m = samples(0.12)
        g = env_adsr(m, 0.004, 0.05, 0.7, 0.015, 0.1)
        tone = additive(150, m, square_w, nharm=25) + additive(158, m, square_w, nharm=25)
        x[s:s + m] += tone * g
    x = filt(x, [('lp', 1800), ('peak', 600, 1.0, 4), ('hp', 90)])[:n]
    return fade_edges(soft_clip(x * 0.8, 1.6), 0.001, 0.03)


def static_hurt(rng):
    """Harsh static: a broken-up, crushed signal with buzz."""
    n = samples(1.1)
    t = seconds(n)
    st = tv_static(n, rng, 200, 11000)
    hold = 3 + (rng.integers(0, 4, n // 256 + 1)).repeat(256)[:n]
    idx = (np.arange(n) // hold) * hold
    crushed = st[np.minimum(idx, n - 1)]
    crushed = filt(crushed, [('lp', 9000)])[:n]
    buzz = mains_buzz(n, 60.0, 0.9)
    buzz = filt(buzz, [('hp', 120), ('lp', 3000)])[:n] * 0.8
    gate = 0.35 + 0.65 * (smooth_random(n, 35, rng) > 0.45)
    gate = filt(gate, [('lp', 600)], circular=True)
    env = np.clip(t / 0.01, 0, 1) * (0.55 + 0.45 * np.exp(-t / 0.25)) * np.clip((1.1 - t) / 0.35, 0, 1)
    x = soft_clip((crushed * 0.5 + st * 0.25 + buzz) * gate * env * 1.2, 2.0)
    return fade_edges(x, 0.001, 0.05)


EFFECTS = [
    ('static3', static3), ('static1', static1), ('static2', static2), ('button4', button4),
    ('shot', shot), ('build', build), ('button3', button3), ('combo1', combo1),
    ('combo2', combo2), ('combo_big', combo_big), ('button1', button1), ('button2', button2),
    ('static', static_hurt),
]


def master(x):
    """Gain to the common loudness; a soft knee keeps transients under the
    ceiling. Repeated because the knee takes back a little loudness."""
    y = x - np.mean(x)
    knee = PEAK_CEILING * 0.7
    room = PEAK_CEILING - knee
    for _ in range(3):
        y = y * 10 ** ((EFFECT_LOUDNESS - momentary_db(y, 0.2)) / 20)
        a = np.abs(y)
        y = np.sign(y) * np.where(a > knee, knee + room * np.tanh((a - knee) / room), a)
    # 3 ms of lead-in: the encoder's first block would otherwise smear a hard
    # attack into a jump at the very first sample.
    return np.concatenate([np.zeros(samples(0.003)), y])


def main():
    wav_dir = None
    if '--wav' in sys.argv:
        wav_dir = sys.argv[sys.argv.index('--wav') + 1]
        os.makedirs(wav_dir, exist_ok=True)
    for i, (name, fn) in enumerate(EFFECTS):
        rng = np.random.default_rng(1000 + i)
        x = master(fn(rng))
        out = os.path.join(HERE, name + '.ogg')
        keep = os.path.join(wav_dir, name + '.wav') if wav_dir else None
        # The encoder can overshoot sharp transients: back off until the
        # decoded file stays under -1 dBFS.
        for _ in range(4):
            encode_ogg(out, x, quality=4, seed=i + 1, keep_wav=keep)
            y = read_ogg(out)
            peak = np.abs(y).max()
            if peak <= 0.89:
                break
            x = x * (0.88 / peak)
        print('%-10s %5.2f s  peak %6.2f dBFS  loudness(200ms) %6.2f dB'
              % (name + '.ogg', y.shape[1] / SR, 20 * np.log10(np.abs(y).max()),
                 momentary_db(y, 0.2)))


if __name__ == '__main__':
    main()
