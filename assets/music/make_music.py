#!/usr/bin/python3
"""Composes and renders the game's four music tracks into this folder.

Run:   /usr/bin/python3 assets/music/make_music.py [--wav DIR] [--only NAME] [--stems]
Needs: python3 with numpy (Debian python3-numpy), oggenc (vorbis-tools),
       sox (decodes the result for the report), ../sound/synth.py.
--wav DIR keeps the rendered WAVs; --only renders one track (menu, lantern,
orbit, droc); --stems prints each bus's level. A track takes one to two
minutes and up to 3 GB of memory; the output is byte-identical between runs.

Every track is built on a circular buffer exactly one loop long: notes and
effect tails that run past the end wrap to the start, and reverb and delay
are circular too, so the end flows into the start with no seam. All tracks
are mastered to MUSIC_LOUDNESS (integrated, K-weighted), a little below the
effects, since the game plays every track at one music volume.
"""
import os
import sys
import zlib

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..', 'sound'))
from synth import (SR, additive, convolve, encode_ogg, env_ad, env_adsr, filt, fm,  # noqa: E402
                   integrated_db, midi_hz, noise, pan, read_ogg, reverb_ir, samples,
                   saw_w, seconds, soft_clip, square_w, sweep_bands, tri_w, pulse_w)

MUSIC_LOUDNESS = -18.5
PEAK_CEILING = 0.84

NOTE_NAMES = {'C': 0, 'D': 2, 'E': 4, 'F': 5, 'G': 7, 'A': 9, 'B': 11}
CHORDS = {'': [0, 4, 7], 'm': [0, 3, 7], 'm7': [0, 3, 7, 10], 'maj7': [0, 4, 7, 11],
          '7': [0, 4, 7, 10], 'sus4': [0, 5, 7], 'm9': [0, 3, 7, 10, 14],
          'add9': [0, 4, 7, 14], 'sus2': [0, 2, 7], '5': [0, 7, 12],
          '7sus4': [0, 5, 7, 10], 'maj7#11': [0, 4, 7, 11, 18], 'maj9': [0, 4, 7, 11, 14]}


def note(name):
    """'C#4' / 'Eb5' -> MIDI number (C4 = 60)."""
    pc = NOTE_NAMES[name[0]]
    i = 1
    while i < len(name) and name[i] in '#b':
        pc += 1 if name[i] == '#' else -1
        i += 1
    return pc + 12 * (int(name[i:]) + 1)


def melody(text):
    """'E5/1.5 D5/.5 r/1' -> [(beat, midi, length)]; bars may be split by '|'."""
    out, pos = [], 0.0
    for tok in text.replace('|', ' ').split():
        name, length = tok.split('/')
        length = float(length)
        if name != 'r':
            out.append((pos, note(name), length))
        pos += length
    return out


def chord(sym, centre, stacked=False):
    """Chord symbol ('F#m9') as MIDI notes around a centre: close voicing in
    one octave, or stacked (intervals as written, root low) for pads, which
    keeps ninths away from the thirds."""
    i = 1
    while i < len(sym) and sym[i] in '#b':
        i += 1
    pc = note(sym[:i] + '0') - 12
    ivs = CHORDS[sym[i:]]
    if stacked:
        mid = pc + (ivs[0] + ivs[-1]) / 2.0
        base = pc + 12 * int(np.round((centre - mid) / 12.0))
        return [base + iv for iv in ivs]
    notes = []
    for iv in ivs:
        p = pc + iv
        notes.append(p + 12 * int(np.floor((centre - 6 - p) / 12.0 + 1)))
    return sorted(set(notes))


def root_of(sym, octave):
    i = 1
    while i < len(sym) and sym[i] in '#b':
        i += 1
    return note(sym[:i] + str(octave))


def smooth_size(n):
    while True:
        m = n
        for p in (2, 3, 5, 7, 11):
            while m % p == 0:
                m //= p
        if m == 1:
            return n
        n += 1


def stable_rng(key):
    return np.random.default_rng(zlib.crc32(repr(key).encode()))


# ------------------------------------------------------------------ song

class Song:
    def __init__(self, bpm, bars):
        self.bars = bars
        # The loop length is rounded up to an 11-smooth sample count, which keeps
        # the whole-loop FFTs fast; the tempo moves by well under 0.1 %.
        self.n = smooth_size(samples(bars * 4 * 60.0 / bpm))
        self.beat = self.n / SR / (bars * 4)
        self.buses = {}
        self.kicks = []
        self.cache = {}

    def at(self, beats):
        return int(round(beats * self.beat * SR))

    def _add(self, bus, x, s):
        if bus not in self.buses:
            self.buses[bus] = np.zeros((2, self.n))
        buf = self.buses[bus]
        s %= self.n
        pos, m = 0, x.shape[1]
        while pos < m:
            k = min(m - pos, self.n - s)
            buf[:, s:s + k] += x[:, pos:pos + k]
            pos += k
            s = 0

    def place(self, x, beats, bus, gain=1.0, pan_pos=0.0, rev=0.0, dly=0.0):
        x = x * gain
        if x.ndim == 1:
            x = pan(x, pan_pos)
        s = self.at(beats)
        self._add(bus, x, s)
        if rev:
            self._add(bus + ':rev', x * rev, s)
        if dly:
            self._add(bus + ':dly', x * dly, s)

    def play(self, inst, midi, beats, length, gain=1.0, bus='inst', pan_pos=0.0, rev=0.0, dly=0.0):
        dur = length * self.beat
        key = (inst.__name__, midi, round(dur, 4))
        x = self.cache.get(key)
        if x is None:
            x = taper(inst(midi, dur, stable_rng(key)), samples(dur))
            self.cache[key] = x
        self.place(x, beats, bus, gain, pan_pos, rev, dly)

    def hit(self, drum, beats, gain=1.0, pan_pos=0.0, rev=0.0, bus='drums', dly=0.0):
        key = ('drum', drum.__name__)
        x = self.cache.get(key)
        if x is None:
            x = drum(stable_rng(key))
            x = taper(x, int(x.shape[-1] * 0.6))
            self.cache[key] = x
        self.place(x, beats, bus, gain, pan_pos, rev, dly)

    def pattern(self, drum, bar, bars, pat, gain=1.0, pan_pos=0.0, rev=0.0, human=0.0,
                kick=False, rng=None):
        """16 steps per bar: X 1.0, x 0.7, o 0.45, g 0.25 (ghost), . rest."""
        levels = {'X': 1.0, 'x': 0.7, 'o': 0.45, 'g': 0.25}
        steps = len(pat)
        for b in range(bars * 16):
            c = pat[b % steps]
            if c not in levels:
                continue
            beats = (bar * 4) + b * 0.25
            g = levels[c] * gain
            if human and rng is not None:
                g *= 1 + rng.uniform(-human, human)
                beats += rng.uniform(-0.004, 0.004)
            self.hit(drum, beats, g, pan_pos, rev)
            if kick:
                self.kicks.append(beats)

    def phrase(self, inst, bar, notes, gain=1.0, bus='lead', pan_pos=0.0, rev=0.0, dly=0.0,
               transpose=0, legato=0.92):
        for beat, midi, length in notes:
            self.play(inst, midi + transpose, bar * 4 + beat, length * legato, gain, bus,
                      pan_pos, rev, dly)

    def duck(self, depth, release=0.16):
        train = np.zeros(self.n)
        for b in self.kicks:
            train[self.at(b) % self.n] = 1.0
        k = np.zeros(self.n)
        m = samples(0.9)
        t = seconds(m)
        k[:m] = np.minimum(t / 0.004, 1.0) * np.exp(-t / release)
        env = np.minimum(convolve(train, k, circular=True), 1.0)
        # The kernel rises in 4 ms: shift it back so the dip lands with the kick.
        env = np.roll(env, -samples(0.002))
        return 1.0 - depth * np.clip(env, 0, 1)

    def mixdown(self, ir, delay_beats, feedback, duck_depth, tone=4500.0, rev_gain=1.0,
                dly_gain=1.0, trim=None, eq=()):
        """trim: bus -> dB, the balance of the buses (sends follow their bus);
        eq: biquad stages over the whole mix."""
        d = self.duck(duck_depth) if self.kicks else np.ones(self.n)
        zero = np.zeros((2, self.n))
        b = {'drums': zero, 'bass': zero, 'inst': zero, 'lead': zero, 'rev': zero, 'dly': zero}
        for k, x in self.buses.items():
            src, _, send = k.partition(':')
            g = 10 ** ((trim or {}).get(src, 0.0) / 20)
            b[send or src] = b[send or src] + x * g
        dly = pingpong(b['dly'], self.at(delay_beats), feedback, tone) * dly_gain
        wet = b['rev'] + dly * 0.25
        rev = np.stack([convolve(wet[0], ir[0], circular=True),
                        convolve(wet[1], ir[1], circular=True)])
        rev = filt(rev, [('hp', 180), ('lp', 9000)], circular=True) * rev_gain
        self.stems = {'drums': b['drums'], 'bass': b['bass'] * d, 'inst': b['inst'] * d,
                      'lead': b['lead'] * (0.5 + 0.5 * d), 'delay': dly * d,
                      'reverb': rev * (0.4 + 0.6 * d)}
        mix = sum(self.stems.values())
        return filt(mix, [('hp', 26, 0.7071, 0.0)] + list(eq), circular=True)


def taper(x, start):
    """Raised-cosine fade from `start` to the end, so no note ends on a step."""
    x = np.array(x)
    m = x.shape[-1] - start
    if m > 0:
        x[..., start:] *= 0.5 + 0.5 * np.cos(np.linspace(0, np.pi, m))
    return x


def pingpong(x, d, fb, tone):
    mono = x.sum(axis=0)
    cur = np.stack([mono, np.zeros_like(mono)])
    out = np.zeros_like(cur)
    for _ in range(8):
        cur = filt(np.roll(cur, d, axis=1), [('lp', tone), ('hp', 250)], circular=True) * fb
        cur = cur[::-1]
        out += cur
    return out


# ------------------------------------------------------------ drum kit

def metal(n, freqs):
    t = seconds(n)
    return sum(np.sign(np.sin(2 * np.pi * f * t + i)) for i, f in enumerate(freqs)) / len(freqs)


HAT_FREQS = [205.3, 304.4, 369.6, 522.7, 540.0, 800.0]


def kick_round(rng):
    n = samples(0.8)
    t = seconds(n)
    f = 46 + 115 * np.exp(-t / 0.032)
    body = np.sin(2 * np.pi * np.cumsum(f) / SR) * env_ad(n, 0.001, 0.3)
    click = filt(noise(n, rng) * env_ad(n, 0.0002, 0.003), [('bp', 3500, 0.8)])[:n]
    return soft_clip(body * 1.2 + click * 0.4, 1.4)


def kick_soft(rng):
    n = samples(0.9)
    t = seconds(n)
    f = 50 + 70 * np.exp(-t / 0.045)
    body = np.sin(2 * np.pi * np.cumsum(f) / SR) * env_ad(n, 0.002, 0.28)
    return filt(body, [('lp', 2000)])[:n]


def kick_hard(rng):
    n = samples(0.6)
    t = seconds(n)
    f = 48 + 220 * np.exp(-t / 0.018)
    body = np.sin(2 * np.pi * np.cumsum(f) / SR) * env_ad(n, 0.0005, 0.22)
    punch = filt(noise(n, rng) * env_ad(n, 0.0003, 0.01), [('bp', 1500, 0.7)])[:n]
    return filt(soft_clip(body * 2.5 + punch * 0.6, 2.2), [('lp', 7000)])[:n]


def snare_tight(rng):
    n = samples(0.35)
    t = seconds(n)
    tone = (np.sin(2 * np.pi * 190 * t) * env_ad(n, 0.001, 0.05)
            + np.sin(2 * np.pi * 335 * t) * env_ad(n, 0.001, 0.03) * 0.6)
    nz = filt(noise(n, rng), [('hp', 1800), ('lp', 11000), ('peak', 5000, 1.0, 4)])[:n]
    return tone * 0.8 + nz * env_ad(n, 0.001, 0.11) * 0.35


def snare_big(rng):
    n = samples(0.5)
    t = seconds(n)
    tone = np.sin(2 * np.pi * (170 + 60 * np.exp(-t / 0.01)) * t) * env_ad(n, 0.001, 0.08)
    nz = filt(noise(n, rng), [('hp', 1200), ('lp', 9000)])[:n]
    return soft_clip(tone + nz * env_ad(n, 0.001, 0.17) * 0.5, 1.5)


def clap(rng):
    n = samples(0.4)
    t = seconds(n)
    e = np.zeros(n)
    for k, at in enumerate((0.0, 0.008, 0.017, 0.027)):
        e += np.where(t >= at, np.exp(-np.maximum(t - at, 0) / 0.005), 0) * (0.8 if k < 3 else 1.0)
    e += np.where(t >= 0.027, np.exp(-np.maximum(t - 0.027, 0) / 0.11), 0) * 0.35
    return filt(noise(n, rng) * e, [('bp', 1200, 0.9), ('hp', 500)])[:n] * 1.6


def hat_closed(rng):
    n = samples(0.12)
    x = metal(n, HAT_FREQS) * 0.6 + noise(n, rng) * 0.4
    return filt(x, [('hp', 7000), ('peak', 10000, 1.0, 3)])[:n] * env_ad(n, 0.0005, 0.03)


def hat_open(rng):
    n = samples(0.5)
    x = metal(n, HAT_FREQS) * 0.6 + noise(n, rng) * 0.4
    return filt(x, [('hp', 6500), ('peak', 9500, 1.0, 3)])[:n] * env_ad(n, 0.001, 0.17)


def shaker(rng):
    n = samples(0.1)
    return filt(noise(n, rng), [('bp', 6500, 1.2)])[:n] * env_ad(n, 0.012, 0.03, 2.0)


def ride(rng):
    n = samples(1.2)
    x = metal(n, [297.0, 333.0, 471.0, 587.0, 777.0, 913.0]) * 0.5 + noise(n, rng) * 0.25
    return filt(x, [('hp', 3500), ('peak', 6000, 1.5, 4)])[:n] * env_ad(n, 0.001, 0.35)


def crash(rng):
    n = samples(3.5)
    x = metal(n, [211.0, 388.0, 463.0, 619.0, 733.0, 959.0]) * 0.4 + noise(n, rng) * 0.6
    return filt(x, [('hp', 2500), ('lp', 14000)])[:n] * env_ad(n, 0.002, 0.9)


def rim(rng):
    n = samples(0.08)
    t = seconds(n)
    x = np.sin(2 * np.pi * 1700 * t) * env_ad(n, 0.0003, 0.008)
    x += filt(noise(n, rng), [('bp', 2500, 2.0)])[:n] * env_ad(n, 0.0003, 0.004)
    return x


def tom(rng):
    n = samples(0.7)
    t = seconds(n)
    return np.sin(2 * np.pi * np.cumsum(95 + 50 * np.exp(-t / 0.04)) / SR) * env_ad(n, 0.001, 0.2)


def clang(rng):
    n = samples(0.35)
    return filt(fm(330, n, 1.414, 1.0, env_ad(n, 0.0005, 0.05) * 5), [('hp', 500)])[:n] \
        * env_ad(n, 0.0005, 0.09)


def riser(bars_sec, rng, lo=300.0, hi=9000.0):
    n = samples(bars_sec)
    t = seconds(n)
    centre = lo * (hi / lo) ** (t / bars_sec)
    x = sweep_bands(noise(n, rng), lambda f: np.exp(-np.log2(f / centre) ** 2 * 1.2))
    x = x / (np.std(x) + 1e-9) * (t / bars_sec) ** 2
    # It cuts off on the downbeat, but over 25 ms so the cut cannot click.
    return x * np.clip((bars_sec - t) / 0.025, 0, 1)


def swell(sec, rng, centre=900.0):
    """Slow wind-like noise swell, for breaks and the menu."""
    n = samples(sec)
    t = seconds(n)
    c = centre * 2 ** (0.8 * np.sin(np.pi * t / sec))
    x = sweep_bands(noise(n, rng), lambda f: np.exp(-np.log2(f / c) ** 2 * 2.0), lo=80, hi=12000)
    return x / (np.std(x) + 1e-9) * np.sin(np.pi * t / sec) ** 2


# ---------------------------------------------------------- instruments

def _tail(dur, rel):
    # Three release time constants; Song.play tapers what is left to zero.
    return samples(dur + 3 * rel)


def bass_saw(midi, dur, rng):
    n = _tail(dur, 0.03)
    t = seconds(n)
    f = midi_hz(midi)
    amp = env_adsr(n, 0.003, 0.12, 0.7, 0.03, dur)
    cut = 160 + 1900 * np.exp(-t / 0.07)
    x = additive(f, n, saw_w, cutoff=cut, reso=1.2) * 0.7 + np.sin(2 * np.pi * f * t) * 0.6
    return soft_clip(x * amp, 1.3)


def bass_fm(midi, dur, rng):
    n = _tail(dur, 0.06)
    t = seconds(n)
    f = midi_hz(midi)
    amp = env_adsr(n, 0.004, 0.3, 0.65, 0.06, dur)
    x = fm(f, n, 1.0, 1.0, 0.6 + 2.2 * np.exp(-t / 0.09)) * 0.7 + np.sin(2 * np.pi * f * t) * 0.5
    return filt(x * amp, [('lp', 2500)])[:n]


def bass_growl(midi, dur, rng):
    n = _tail(dur, 0.02)
    t = seconds(n)
    f = midi_hz(midi)
    amp = env_adsr(n, 0.002, 0.08, 0.8, 0.02, dur)
    cut = 300 + 2600 * np.exp(-t / 0.05)
    x = (additive(f, n, saw_w, cutoff=cut, reso=2.0) + additive(f * 1.006, n, saw_w, cutoff=cut, reso=2.0))
    x = soft_clip(x * 1.6, 2.5) * 0.6 + np.sin(2 * np.pi * f * t) * 0.5
    return filt(x * amp, [('lp', 4000)])[:n]


def sub_bass(midi, dur, rng):
    n = _tail(dur, 0.5)
    f = midi_hz(midi)
    return np.sin(2 * np.pi * f * seconds(n)) * env_adsr(n, 0.25, 1.0, 0.85, 0.5, dur)


def _supersaw(f, n, cut, rng, voices, spread_cents, reso=0.3):
    x = np.zeros((2, n))
    for ch in range(2):
        for v in range(voices):
            c = (v - (voices - 1) / 2) / max((voices - 1) / 2, 1) * spread_cents
            c += rng.uniform(-2, 2)
            x[ch] += additive(f * 2 ** (c / 1200), n, saw_w, cutoff=cut, reso=reso,
                              detune_phase=rng.uniform(0, 1))
    return x / voices


def pad_warm(midi, dur, rng):
    n = _tail(dur, 0.8)
    t = seconds(n)
    f = midi_hz(midi)
    cut = 700 + 900 * np.clip(t / 1.2, 0, 1) + 250 * np.sin(2 * np.pi * 0.3 * t)
    x = _supersaw(f, n, cut, rng, 2, 9)
    return x * env_adsr(n, 0.35, 1.5, 0.8, 0.8, dur)


def pad_dark(midi, dur, rng):
    n = _tail(dur, 1.5)
    t = seconds(n)
    f = midi_hz(midi)
    cut = 380 + 500 * np.clip(t / 2.5, 0, 1) + 150 * np.sin(2 * np.pi * 0.17 * t)
    x = _supersaw(f, n, cut, rng, 2, 7)
    tri = additive(f, n, tri_w, nharm=9)
    x += tri * 0.35
    return x * env_adsr(n, 1.2, 2.0, 0.85, 1.5, dur)


def pad_glass(midi, dur, rng):
    n = _tail(dur, 1.1)
    t = seconds(n)
    f = midi_hz(midi)
    x = np.zeros((2, n))
    for ch, det in ((0, 0.997), (1, 1.003)):
        x[ch] = additive(f * det, n, tri_w, nharm=15) + 0.3 * np.sin(2 * np.pi * 2 * f * det * t + ch)
    return x * env_adsr(n, 0.6, 1.5, 0.75, 1.1, dur)


def stab(midi, dur, rng):
    n = _tail(dur, 0.08)
    t = seconds(n)
    f = midi_hz(midi)
    cut = 900 + 3800 * np.exp(-t / 0.09)
    x = _supersaw(f, n, cut, rng, 3, 16)
    return x * env_adsr(n, 0.003, 0.12, 0.5, 0.08, dur)


def power_stab(midi, dur, rng):
    n = _tail(dur, 0.06)
    t = seconds(n)
    f = midi_hz(midi)
    cut = 1200 + 3000 * np.exp(-t / 0.12)
    x = additive(f, n, saw_w, cutoff=cut, reso=0.8) + additive(f * 1.498, n, saw_w, cutoff=cut, reso=0.8) \
        + additive(f * 0.5, n, square_w, cutoff=cut * 0.5)
    x = soft_clip(x * 1.5, 3.0)
    return filt(x * env_adsr(n, 0.002, 0.15, 0.6, 0.06, dur), [('lp', 5000)])[:n]


def pluck(midi, dur, rng):
    n = samples(dur + 0.8)
    t = seconds(n)
    f = midi_hz(midi)
    cut = 500 + 3500 * np.exp(-t / 0.06)
    x = additive(f, n, saw_w, cutoff=cut, reso=1.0) * 0.7 + additive(f * 2.0, n, square_w, cutoff=cut) * 0.2
    return x * env_ad(n, 0.002, 0.16)


def bell(midi, dur, rng):
    n = samples(dur + 2.2)
    t = seconds(n)
    f = midi_hz(midi)
    x = fm(f, n, 3.0, 1.0, env_ad(n, 0.001, 0.25) * 2.5) * 0.7 + np.sin(2 * np.pi * f * 2 * t) * 0.15
    return x * env_ad(n, 0.002, 0.45)


def seq_bell(midi, dur, rng):
    n = samples(dur + 0.65)
    t = seconds(n)
    f = midi_hz(midi)
    x = fm(f, n, 2.0, 1.0, 0.6 + env_ad(n, 0.001, 0.06) * 2.2) * 0.8 + np.sin(2 * np.pi * f * 4.01 * t) * 0.08
    return x * env_ad(n, 0.001, 0.13)


def epiano(midi, dur, rng):
    n = _tail(dur, 0.9)
    t = seconds(n)
    f = midi_hz(midi)
    idx = 0.4 + 1.4 * np.exp(-t / 0.35)
    x = fm(f, n, 1.0, 1.0, idx) * 0.8 + fm(f, n, 14.0, 1.0, env_ad(n, 0.0005, 0.03) * 1.5) * 0.2
    x *= 1 + 0.15 * np.sin(2 * np.pi * 4.5 * t)
    return x * env_adsr(n, 0.003, 0.9, 0.35, 0.9, dur)


def glass(midi, dur, rng):
    n = _tail(dur, 0.9)
    t = seconds(n)
    f = midi_hz(midi)
    vib = 1 + 0.004 * np.sin(2 * np.pi * 5.0 * t) * np.clip((t - 0.3) / 0.5, 0, 1)
    x = (np.sin(2 * np.pi * np.cumsum(f * vib) / SR) + fm(f * vib, n, 2.0, 1.0, 0.6 + 0.5 * np.exp(-t / 0.2)) * 0.45
         + np.sin(2 * np.pi * np.cumsum(3 * f * vib) / SR) * 0.18)
    return x * env_adsr(n, 0.03, 0.8, 0.6, 0.9, dur)


def lead_saw(midi, dur, rng):
    n = _tail(dur, 0.12)
    t = seconds(n)
    f = midi_hz(midi) * (1 + 0.006 * np.sin(2 * np.pi * 5.5 * t) * np.clip((t - 0.18) / 0.25, 0, 1))
    cut = 1600 + 2600 * np.exp(-t / 0.15)
    x = (additive(f, n, saw_w, cutoff=cut, reso=0.6) + additive(f * 1.004, n, saw_w, cutoff=cut, reso=0.6)
         + additive(f * 0.5, n, square_w, cutoff=cut) * 0.5) * 0.45
    return x * env_adsr(n, 0.006, 0.2, 0.75, 0.12, dur)


def lead_soft(midi, dur, rng):
    n = _tail(dur, 0.25)
    t = seconds(n)
    f = midi_hz(midi) * (1 + 0.005 * np.sin(2 * np.pi * 4.8 * t) * np.clip((t - 0.25) / 0.4, 0, 1))
    x = additive(f, n, tri_w, nharm=12) * 0.8 + additive(f, n, saw_w, cutoff=3200) * 0.3
    return x * env_adsr(n, 0.03, 0.3, 0.8, 0.25, dur)


def lead_pulse(midi, dur, rng):
    n = _tail(dur, 0.06)
    t = seconds(n)
    f = midi_hz(midi) * (1 + 0.008 * np.sin(2 * np.pi * 6.0 * t) * np.clip((t - 0.15) / 0.2, 0, 1))
    cut = 2200 + 3000 * np.exp(-t / 0.1)
    x = additive(f, n, pulse_w(0.25), cutoff=cut, reso=0.8) + additive(f * 1.005, n, saw_w, cutoff=cut) * 0.5
    x = soft_clip(x * 1.2, 1.8)
    return x * env_adsr(n, 0.003, 0.12, 0.8, 0.06, dur)


# ----------------------------------------------------------------- tracks

def track_lantern():
    """Open Lantern remix: 126 BPM, A minor, warm four-on-the-floor."""
    s = Song(126, 72)
    rng = np.random.default_rng(11)
    p1 = ['Am', 'F', 'C', 'G']
    p2 = ['F', 'G', 'Em', 'Am']
    brk = ['F', 'F', 'C', 'C', 'G', 'G', 'Am', 'E']
    prog = p1 * 2 + p1 * 4 + p2 * 4 + brk + p1 * 4 + p1 * 2
    assert len(prog) == s.bars
    motif_a = [melody('E5/1.5 D5/.5 E5/1 A5/1 G5/1.5 E5/.5 C5/1 D5/1'),
               melody('E5/1.5 D5/.5 E5/1 G5/1 D5/2 B4/1 r/1'),
               melody('E5/1.5 D5/.5 E5/1 A5/1 B5/1 C6/1 B5/.5 A5/.5 G5/1'),
               melody('G5/1.5 E5/.5 D5/1 C5/1 D5/1 E5/.5 D5/.5 B4/2')]
    motif_b = [melody('C5/1 A4/1 C5/1 D5/1 | B4/1 G4/1 B4/1 D5/1 | E5/1.5 D5/.5 B4/1 G4/1 | A4/3 r/1'),
               melody('C5/1 A4/1 C5/1 F5/1 | D5/1 B4/1 G4/1 D5/1 | E5/1 G5/1 E5/1 B4/1 | A4/2 C5/1 B4/1')]
    for bar, sym in enumerate(prog):
        sec = ('intro' if bar < 8 else 'a' if bar < 24 else 'b' if bar < 40 else 'brk' if bar < 48
               else 'a2' if bar < 64 else 'outro')
        voicing = chord(sym, 62, stacked=True)
        # pads: held chords, thicker in the break
        pad_gain = 0.11 if sec != 'brk' else 0.15
        for m in voicing:
            s.play(pad_warm, m, bar * 4, 4, pad_gain, 'inst', rev=0.35)
        # arpeggio: sixteenths from the chord, opening up through the intro
        if sec != 'brk' or bar >= 44:
            arp = chord(sym, 72) + [chord(sym, 72)[0] + 12]
            order = [0, 1, 2, 3, 2, 1, 3, 1]
            g = 0.09 if sec in ('intro', 'outro') else 0.07
            for i in range(16):
                s.play(pluck, arp[order[i % 8] % len(arp)], bar * 4 + i * 0.25, 0.2,
                       g * (1.0 if i % 4 == 0 else 0.7), 'inst', pan_pos=0.35 if i % 2 else -0.35,
                       rev=0.15, dly=0.25)
        # bass
        r = root_of(sym, 1) if root_of(sym, 1) >= 31 else root_of(sym, 2)
        if sec in ('a', 'a2', 'outro') or (sec == 'intro' and bar >= 4):
            for beat, off in ((0.5, 0), (1.5, 0), (2.5, 12), (3.5, 0)):
                s.play(bass_saw, r + off, bar * 4 + beat, 0.4, 0.5, 'bass')
        elif sec == 'b':
            for i in range(16):
                if i % 4:
                    s.play(bass_saw, r + (12 if i % 4 == 2 else 0), bar * 4 + i * 0.25, 0.2, 0.45, 'bass')
        elif sec == 'brk' and bar >= 44:
            s.play(sub_bass, r, bar * 4, 4, 0.4, 'bass')
        # stabs on the off-beats in the B part
        if sec == 'b':
            for beat in (0.5, 1.5, 2.75, 3.5):
                for m in chord(sym, 67):
                    s.play(stab, m, bar * 4 + beat, 0.25, 0.06, 'inst', rev=0.2, dly=0.1)
    # lead melody
    for bar in range(8, 24, 2):
        k = ((bar - 8) // 2) % 2 + (2 if bar >= 16 else 0)
        s.phrase(lead_saw, bar, motif_a[k], 0.22, rev=0.25, dly=0.22)
    for bar in range(24, 40, 4):
        s.phrase(lead_saw, bar, motif_b[((bar - 24) // 4) % 2], 0.22, rev=0.25, dly=0.22)
    for bar in range(40, 48, 2):
        s.phrase(bell, bar, motif_a[(bar // 2) % 2], 0.16, bus='inst', rev=0.5, dly=0.3)
    for bar in range(48, 64, 2):
        k = ((bar - 48) // 2) % 2 + (2 if bar >= 56 else 0)
        s.phrase(lead_saw, bar, motif_a[k], 0.2, rev=0.25, dly=0.22)
        s.phrase(lead_saw, bar, motif_a[k], 0.1, rev=0.3, transpose=12, pan_pos=0.2)
    # drums
    four = 'X...X...X...X...'
    for bar in range(s.bars):
        in_brk = 40 <= bar < 48
        full = 8 <= bar < 40 or 48 <= bar < 70
        if (4 <= bar < 40 or 48 <= bar < 70):
            s.pattern(kick_round, bar, 1, four, 0.9, kick=True)
        if full:
            s.pattern(clap, bar, 1, '....X.......X...', 0.45, rev=0.15)
            s.pattern(hat_closed, bar, 1, 'xoxgxoxgxoxgxoxo', 0.2, 0.25, human=0.15, rng=rng)
            if 24 <= bar < 40:
                s.pattern(ride, bar, 1, 'x.o.x.o.x.o.x.o.', 0.12, -0.25)
            else:
                s.pattern(hat_open, bar, 1, '..x...x...x...x.', 0.2, -0.15)
        elif not in_brk:
            s.pattern(hat_closed, bar, 1, 'x.o.x.o.x.o.x.oo', 0.18, 0.25, human=0.15, rng=rng)
            s.pattern(shaker, bar, 1, 'ogxgogxgogxgogxg', 0.2, -0.3)
        if bar in (8, 24, 32, 48, 56):
            s.hit(crash, bar * 4, 0.3, 0.3, rev=0.2)
        if bar == 47 or bar == 7:
            for i in range(16):
                s.hit(snare_tight, bar * 4 + i * 0.25, 0.15 + 0.35 * i / 15, rev=0.2)
        if bar in (23, 39, 63):
            s.pattern(snare_tight, bar, 1, '............x.xx', 0.4, rev=0.2)
    s.place(riser(8 * s.beat, np.random.default_rng(5)), 46 * 4, 'inst', 0.08, rev=0.4)
    s.place(riser(8 * s.beat, np.random.default_rng(6)), 70 * 4, 'inst', 0.06, rev=0.4)
    ir = reverb_ir(2.4, np.random.default_rng(1), decay=2.0)
    return s, s.mixdown(ir, 0.75, 0.35, 0.55, trim={'drums': -3, 'bass': -1.5, 'inst': 0.5, 'lead': 3})


def track_orbit():
    """Cold Orbit: 104 BPM, F# minor, broken beat under icy FM sequences."""
    s = Song(104, 64)
    rng = np.random.default_rng(22)
    pa = ['F#m9', 'F#m9', 'Dmaj7', 'Dmaj7', 'Bm9', 'Bm9', 'C#m7', 'C#m7']
    pb = ['Amaj7', 'Amaj7', 'E', 'E', 'Dmaj7', 'Dmaj7', 'C#7sus4', 'C#7']
    prog = pa + pa * 2 + pb * 2 + pa + pa + pa[:4] + pa[:4]
    assert len(prog) == s.bars, len(prog)
    lead_a = [melody('C#5/3 E5/1 F#5/2 A5/2 | G#5/3 F#5/1 E5/4'),
              melody('F#5/3 A5/1 B5/2 D6/2 | C#6/4 B5/2 G#5/2'),
              melody('C#5/2 E5/1 F#5/1 A5/2 C#6/2 | B5/3 A5/1 G#5/2 E5/2'),
              melody('F#5/2 A5/1 B5/1 D6/2 E6/2 | C#6/6 r/2')]
    lead_b = [melody('E5/2 C#5/2 E5/2 A5/2 | G#5/4 B5/4 | A5/2 F#5/2 A5/2 D6/2 | C#6/4 F5/4'),
              melody('E6/2 C#6/2 B5/2 A5/2 | B5/4 G#5/4 | F#5/2 A5/2 C#6/2 D6/2 | C#6/6 r/2')]
    for bar, sym in enumerate(prog):
        sec = ('intro' if bar < 8 else 'a' if bar < 24 else 'b' if bar < 40 else 'brk' if bar < 48
               else 'a2' if bar < 60 else 'outro')
        if bar % 2 == 0:
            for m in chord(sym, 60, stacked=True):
                s.play(pad_dark, m, bar * 4, 8, 0.1 if sec != 'brk' else 0.14, 'inst', rev=0.5)
        # the sequencer: FM sixteenths, accents every third step for a rolling feel
        seq = chord(sym, 74)
        order = [0, 2, 1, 3, 2, 4, 3, 1]
        if sec != 'brk' or bar >= 44:
            for i in range(16):
                idx = order[(i + bar * 16) % 8] % len(seq)
                acc = 1.0 if (i + bar * 16) % 3 == 0 else 0.55
                s.play(seq_bell, seq[idx] + (12 if sec == 'b' and i % 8 == 7 else 0),
                       bar * 4 + i * 0.25, 0.2, 0.08 * acc, 'inst',
                       pan_pos=np.sin(i * 0.7) * 0.5, rev=0.2, dly=0.35)
        r = root_of(sym, 1) if root_of(sym, 1) >= 30 else root_of(sym, 2)
        if sec in ('a', 'a2', 'b'):
            if sec == 'b':
                hits = ((0, 0, 1.25), (1.5, 0, 0.5), (2.5, 12, 0.5), (3, 7, 0.75))
            else:
                hits = ((0, 0, 1.25), (1.5, 0, 0.4), (2.5, 0, 0.9), (3.5, 12, 0.4))
            for beat, off, ln in hits:
                s.play(bass_fm, r + off, bar * 4 + beat, ln, 0.5, 'bass')
        elif bar % 2 == 0:
            s.play(sub_bass, r, bar * 4, 8, 0.35, 'bass')
    for bar in range(8, 24, 4):
        k = ((bar - 8) // 4) % 2 + (2 if bar >= 16 else 0)
        s.phrase(lead_soft, bar, lead_a[k], 0.24, rev=0.4, dly=0.3)
    for bar in range(24, 40, 8):
        s.phrase(lead_soft, bar, lead_b[(bar - 24) // 8], 0.24, rev=0.4, dly=0.3)
    for bar in range(40, 48, 4):
        s.phrase(bell, bar, lead_a[(bar - 40) // 4], 0.14, bus='inst', rev=0.6, dly=0.35, transpose=12)
    for bar in range(48, 60, 4):
        k = ((bar - 48) // 4) % 2 + (2 if bar >= 56 else 0)
        s.phrase(lead_soft, bar, lead_a[k], 0.22, rev=0.4, dly=0.3)
        s.phrase(bell, bar, lead_a[k], 0.07, bus='inst', rev=0.5, transpose=12)
    kick_p = 'X.........X.....X.....X...x.....'
    snare_p = '....X..g....X.g.....X..g....X..g'
    for bar in range(s.bars):
        drums = 8 <= bar < 40 or 48 <= bar < 60
        if drums:
            s.pattern(kick_round, bar, 1, kick_p[(bar % 2) * 16:(bar % 2) * 16 + 16], 0.85, kick=True)
            s.pattern(snare_tight, bar, 1, snare_p[(bar % 2) * 16:(bar % 2) * 16 + 16], 0.5, rev=0.25)
            hats = 'x.o.x.ogx.o.x.og' if bar < 24 or bar >= 48 else 'xgoxxgogxgoxxgog'
            s.pattern(hat_closed, bar, 1, hats, 0.2, 0.3, human=0.2, rng=rng)
            if bar % 4 == 3:
                s.pattern(hat_open, bar, 1, '..............x.', 0.22, -0.2)
            s.pattern(rim, bar, 1, '......x.......x.' if bar % 2 else '..........x.....', 0.15, -0.4, rev=0.3)
        s.pattern(shaker, bar, 1, 'xgogxgogxgogxgog', 0.16, -0.35, human=0.2, rng=rng)
        if bar in (8, 24, 48):
            s.hit(crash, bar * 4, 0.28, -0.3, rev=0.3)
        if bar in (23, 39, 59):
            s.pattern(tom, bar, 1, '........x.x.xxxx', 0.35, 0.2, rev=0.2)
    s.place(swell(8 * 4 * s.beat, np.random.default_rng(7), 700), 40 * 4, 'inst', 0.05, rev=0.6)
    s.place(swell(4 * 4 * s.beat, np.random.default_rng(8), 1200), 4 * 4, 'inst', 0.04, rev=0.6)
    s.place(riser(4 * s.beat * 2, np.random.default_rng(9)), 46 * 4, 'inst', 0.06, rev=0.4)
    ir = reverb_ir(3.2, np.random.default_rng(2), decay=2.8, tone=5000)
    return s, s.mixdown(ir, 0.75, 0.45, 0.35, tone=3500, trim={'lead': 1.5},
                        eq=[('peak', 2300, 0.8, 4.0)])


def track_droc():
    """Nivlem Droc: 140 BPM, D minor with a Phrygian edge, hard and driving."""
    s = Song(140, 80)
    rng = np.random.default_rng(33)
    pa = ['Dm', 'Eb', 'Dm', 'C']
    pb = ['Bb', 'C', 'Dm', 'Dm', 'Gm', 'A', 'Dm', 'Dm']
    prog = pa * 2 + pa * 4 + pb * 2 + pa * 2 + pa * 6 + pa * 2
    assert len(prog) == s.bars, len(prog)
    lead_a = [melody('D5/.75 F5/.75 A5/.5 G5/1 F5/.5 Eb5/.5 | D5/1.5 C5/.5 D5/2'),
              melody('D5/.75 F5/.75 A5/.5 Bb5/1 A5/.5 G5/.5 | A5/1.5 G5/.5 F5/1 E5/1'),
              melody('A5/.75 G5/.75 F5/.5 G5/.5 A5/.5 Bb5/1 | A5/.5 G5/.5 F5/.5 Eb5/.5 D5/2'),
              melody('D6/1 C6/.5 Bb5/.5 A5/1 G5/1 | F5/.75 G5/.75 A5/.5 D5/2')]
    lead_b = [melody('F5/1 D5/1 F5/1 Bb5/1 | G5/1 E5/1 G5/1 C6/1 | A5/2 D6/2 | E6/2 C6/1 A5/1'),
              melody('Bb5/1 A5/1 G5/1 D5/1 | E5/1 F5/1 G5/1 A5/1 | F5/1.5 E5/.5 D5/2 | r/4')]
    riff = [0, None, 0, 0, None, 0, 3, None, 0, None, 0, 1, None, 0, -2, None]
    for bar, sym in enumerate(prog):
        sec = ('intro' if bar < 8 else 'a' if bar < 24 else 'b' if bar < 40 else 'brk' if bar < 48
               else 'a2' if bar < 72 else 'outro')
        r = root_of(sym, 2) if root_of(sym, 2) <= 41 else root_of(sym, 1)
        if sec in ('a', 'a2', 'outro') or (sec == 'intro' and bar >= 4):
            for i, off in enumerate(riff):
                if off is not None:
                    s.play(bass_growl, r + off, bar * 4 + i * 0.25, 0.22, 0.42, 'bass')
        elif sec == 'b':
            for i in range(8):
                s.play(bass_growl, r + (12 if i in (3, 6) else 0), bar * 4 + i * 0.5, 0.4, 0.42, 'bass')
        else:
            if bar % 2 == 0:
                s.play(sub_bass, r, bar * 4, 8, 0.4, 'bass')
        if sec in ('a', 'a2', 'b'):
            hits = (0, 1.5, 3.0) if sec != 'b' else (0, 0.75, 1.5, 2.5, 3.25)
            for beat in hits:
                base = root_of(sym, 3)
                for m in (base, base + 7, base + 12):
                    s.play(power_stab, m, bar * 4 + beat, 0.45, 0.07, 'inst', rev=0.15,
                           pan_pos=-0.3 if m == base + 7 else 0.3 if m == base + 12 else 0)
        if sec == 'brk' or sec == 'b':
            if bar % 2 == 0:
                for m in chord(sym, 58, stacked=True):
                    s.play(pad_dark, m, bar * 4, 8, 0.09, 'inst', rev=0.5)
        if sec == 'a2' and bar >= 56:
            arp = chord(sym, 76)
            for i in range(16):
                s.play(pluck, arp[(i * 2 + i // 4) % len(arp)] + (12 if i % 8 == 6 else 0),
                       bar * 4 + i * 0.25, 0.2, 0.06, 'inst', pan_pos=0.4 if i % 2 else -0.4, dly=0.3)
    for bar in range(8, 24, 2):
        k = ((bar - 8) // 2) % 2 + (2 if bar >= 16 else 0)
        s.phrase(lead_pulse, bar, lead_a[k], 0.2, rev=0.2, dly=0.2)
    for bar in range(24, 40, 4):
        s.phrase(lead_pulse, bar, lead_b[((bar - 24) // 4) % 2], 0.2, rev=0.2, dly=0.2)
    for bar in range(40, 48, 2):
        s.phrase(bell, bar, lead_a[(bar - 40) // 2 % 2], 0.12, bus='inst', rev=0.6, dly=0.3)
    for bar in range(48, 72, 2):
        k = ((bar - 48) // 2) % 2 + (2 if (bar - 48) % 8 >= 4 else 0)
        s.phrase(lead_pulse, bar, lead_a[k], 0.18, rev=0.2, dly=0.2)
        if bar >= 56:
            s.phrase(lead_pulse, bar, lead_a[k], 0.09, rev=0.3, transpose=-12, pan_pos=-0.2)
    for bar in range(s.bars):
        sec_brk = 40 <= bar < 48
        full = 8 <= bar < 40 or 48 <= bar < 76
        if sec_brk:
            s.pattern(kick_hard, bar, 1, 'X.......X.......' if bar < 46 else 'X...X...X...X...', 0.8,
                      kick=True)
            s.pattern(snare_big, bar, 1, '........X.......', 0.5, rev=0.35)
        elif full or bar >= 2:
            s.pattern(kick_hard, bar, 1, 'X...X...X...X...', 0.85, kick=True)
        if full:
            s.pattern(snare_big, bar, 1, '....X.......X...' if bar % 4 != 3 else '....X.......X.xx',
                      0.5, rev=0.3)
            s.pattern(hat_closed, bar, 1, 'xxoxxxoxxxoxxxox', 0.17, 0.3, human=0.2, rng=rng)
            s.pattern(clang, bar, 1, '...x.....x....x.' if 24 <= bar < 40 else '......x.......x.', 0.12,
                      -0.35, rev=0.3)
            s.pattern(hat_open, bar, 1, '..x...x...x...x.', 0.15, -0.2)
        elif not sec_brk:
            s.pattern(hat_closed, bar, 1, 'x.x.x.x.x.x.x.xx', 0.15, 0.3, human=0.2, rng=rng)
        if bar in (8, 24, 32, 48, 64):
            s.hit(crash, bar * 4, 0.3, 0.25, rev=0.2)
        if bar in (23, 39, 47, 71):
            s.pattern(tom, bar, 1, '........xx.xx.xx', 0.35, -0.2, rev=0.2)
    s.place(riser(8 * s.beat, np.random.default_rng(10)), 46 * 4, 'inst', 0.07, rev=0.4)
    s.place(riser(8 * s.beat, np.random.default_rng(12), 200, 6000), 6 * 4, 'inst', 0.05, rev=0.4)
    ir = reverb_ir(1.8, np.random.default_rng(3), decay=1.4, tone=7000)
    return s, s.mixdown(ir, 0.75, 0.3, 0.6, trim={'drums': -5, 'bass': 0.5, 'inst': 4.5, 'lead': 2.5})


def track_menu():
    """Dunmarle: 70 BPM, E minor, slow and mysterious over distant static."""
    s = Song(70, 40)
    pa = ['Em9', 'Cmaj7', 'Am9', 'B7sus4', 'Em9', 'Cmaj7', 'Am9', 'B7']
    pb = ['Gmaj7', 'D', 'Em9', 'Cmaj7#11', 'Gmaj7', 'D', 'Em9', 'Cmaj7#11']
    prog = pa + pa + pb + pa + pb
    assert len(prog) == s.bars
    m1 = melody('B4/3 A4/.5 G4/.5 | E5/2 D5/1 B4/1 | C5/3 A4/1 | F#4/4 | B4/3 D5/1 | G5/2 F#5/1 D5/1 '
                '| E5/2 C5/1 A4/1 | B4/4')
    m2 = melody('D5/2 B4/1 F#5/1 | F#5/2 A5/1 E5/1 | G5/3 F#5/.5 E5/.5 | D5/4 | B4/2 D5/1 G5/1 '
                '| A5/3 F#5/1 | B5/2 G5/1 E5/1 | F#5/4')
    box = melody('B5/1.5 G5/1.5 E6/1 | r/4 | A5/1.5 E5/1.5 C6/1 | r/4 | B5/1.5 F#5/1.5 D6/1 | r/4 '
                 '| C6/1.5 G5/1.5 E6/1 | r/2 D#6/2')
    for bar, sym in enumerate(prog):
        sec = bar // 8
        for m in chord(sym, 58, stacked=True):
            s.play(pad_glass if sec in (1, 3) else pad_dark, m, bar * 4, 4, 0.085, 'inst', rev=0.55)
        r = root_of(sym, 2) if root_of(sym, 2) <= 43 else root_of(sym, 1)
        s.play(sub_bass, r, bar * 4, 4, 0.24, 'bass')
        ep = chord(sym, 66)
        beats = (0, 1.5, 3) if sec != 2 else (0, 1, 1.5, 2.5, 3)
        for j, b in enumerate(beats):
            s.play(epiano, ep[(j * 2 + bar) % len(ep)], bar * 4 + b, 1.2, 0.085, 'inst',
                   pan_pos=-0.4 + 0.8 * ((j + bar) % 3) / 2, rev=0.45, dly=0.2)
        if sec in (1, 2, 4):
            s.pattern(kick_soft, bar, 1, 'x.....o.........', 0.35, kick=True)
            s.pattern(shaker, bar, 1, '..g...g...g...gg', 0.12, 0.3, rev=0.3)
            if sec == 2:
                s.pattern(rim, bar, 1, '........o.....g.', 0.1, -0.3, rev=0.5)
    s.phrase(glass, 8, m1, 0.2, rev=0.55, dly=0.3)
    s.phrase(glass, 16, m2, 0.2, rev=0.55, dly=0.3)
    s.phrase(bell, 24, box, 0.12, bus='inst', rev=0.6, dly=0.35)
    s.phrase(glass, 32, m2, 0.14, rev=0.6, dly=0.35, transpose=-12)
    s.phrase(bell, 36, box[:4], 0.08, bus='inst', rev=0.6, dly=0.35)
    # distant static, a slow breath of noise through the whole loop
    rng = np.random.default_rng(44)
    hiss = filt(noise(s.n, rng), [('hp', 1500), ('lp', 7000)], circular=True)
    t = np.arange(s.n) / s.n
    breath = 0.5 + 0.5 * np.sin(2 * np.pi * 5 * t) * np.sin(2 * np.pi * 2 * t)
    s.place(np.stack([hiss, np.roll(hiss, 7919)]) * breath * 0.006, 0, 'inst')
    s.place(swell(8 * 4 * s.beat, np.random.default_rng(13), 600), 24 * 4, 'inst', 0.035, rev=0.7)
    ir = reverb_ir(4.5, np.random.default_rng(4), decay=4.0, tone=4500)
    return s, s.mixdown(ir, 1.5, 0.45, 0.15, tone=3000, rev_gain=1.1,
                        eq=[('highshelf', 2500, 0.7071, 6.0)])


TRACKS = [
    ('menu', 'Dunmarle.ogg', track_menu),
    ('lantern', 'Pelbrook12, Hollowmar - Open Lantern remix.ogg', track_lantern),
    ('orbit', 'quernmadlows - Cold Orbit.ogg', track_orbit),
    ('droc', 'Ravenet - Nivlem Droc.ogg', track_droc),
]


def master(x):
    """Common loudness; a memoryless soft knee keeps peaks under the ceiling
    (memoryless, so it cannot break the loop)."""
    x = x - x.mean(axis=1, keepdims=True)
    for _ in range(3):
        g = 10 ** ((MUSIC_LOUDNESS - integrated_db(x)) / 20)
        x = x * g
        knee = PEAK_CEILING * 0.6
        room = PEAK_CEILING - knee
        a = np.abs(x)
        x = np.sign(x) * np.where(a > knee, knee + room * np.tanh((a - knee) / room), a)
    return x


def quiet_start(x, window=0.02):
    """Turns the loop so the file starts at its quietest sample in the last
    `window` seconds before the downbeat. The game starts a track from
    silence, and a large first sample would click; a turn keeps the loop."""
    w = samples(window)
    cand = np.arange(-w, 1) % x.shape[1]
    level = np.abs(x[:, cand]).max(axis=0) + np.abs(x[:, cand] - x[:, cand - 1]).max(axis=0)
    return np.roll(x, -cand[np.argmin(level)], axis=1)


def seam_report(y):
    """Jump across the loop point compared with the jumps inside the track."""
    d = np.abs(np.diff(y, axis=1))
    seam = np.abs(y[:, 0] - y[:, -1])
    return seam.max(), np.percentile(d, 99), d.max()


def main():
    wav_dir = None
    if '--wav' in sys.argv:
        wav_dir = sys.argv[sys.argv.index('--wav') + 1]
        os.makedirs(wav_dir, exist_ok=True)
    only = sys.argv[sys.argv.index('--only') + 1] if '--only' in sys.argv else None
    for i, (key, fname, fn) in enumerate(TRACKS):
        if only and key != only:
            continue
        song, mix = fn()
        x = quiet_start(master(mix))
        if '--stems' in sys.argv:
            total = integrated_db(mix)
            print('  stems (loudness against the mix, dB): ' + '  '.join(
                '%s %.1f' % (k, integrated_db(v) - total) for k, v in song.stems.items()
                if np.any(v)))
        out = os.path.join(HERE, fname)
        keep = os.path.join(wav_dir, key + '.wav') if wav_dir else None
        encode_ogg(out, x, quality=3, seed=i + 1, keep_wav=keep)
        y = read_ogg(out)
        seam, p99, dmax = seam_report(y)
        rms = 20 * np.log10(np.sqrt(np.mean(y ** 2)))
        print('%-50s %6.1f s  peak %6.2f dBFS  rms %6.2f dBFS  loudness %6.2f  seam %.4f (p99 %.4f, max %.4f)'
              '  first %.4f'
              % (fname, y.shape[1] / SR, 20 * np.log10(np.abs(y).max()), rms, integrated_db(y),
                 seam, p99, dmax, np.abs(y[:, 0]).max()))


if __name__ == '__main__':
    main()
