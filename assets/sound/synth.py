"""Small synthesis toolkit shared by make_sounds.py and ../music/make_music.py.

Everything is numpy arrays of float64 at 44.1 kHz; stereo is shape (2, n).
Filters are applied in the frequency domain with the exact response of
RBJ biquads, so they behave like causal IIR filters. With circular=True the
signal is treated as a loop (tails wrap to the start), which is what keeps
the music loops seamless.

Needs: python3 with numpy; oggenc (vorbis-tools) for encode_ogg.
"""
import os
import subprocess
import tempfile
import wave

import numpy as np

SR = 44100


def seconds(n):
    return np.arange(n) / SR


def samples(sec):
    return int(round(sec * SR))


def midi_hz(m):
    return 440.0 * 2.0 ** ((m - 69) / 12.0)


# ---------------------------------------------------------------- filters

def _biquad(kind, f0, q=0.7071, gain_db=0.0):
    """RBJ cookbook coefficients (b, a), normalised so a[0] == 1."""
    f0 = min(max(f0, 5.0), SR * 0.49)
    w0 = 2 * np.pi * f0 / SR
    cw, sw = np.cos(w0), np.sin(w0)
    alpha = sw / (2 * q)
    big_a = 10 ** (gain_db / 40.0)
    if kind == 'lp':
        b = [(1 - cw) / 2, 1 - cw, (1 - cw) / 2]
        a = [1 + alpha, -2 * cw, 1 - alpha]
    elif kind == 'hp':
        b = [(1 + cw) / 2, -(1 + cw), (1 + cw) / 2]
        a = [1 + alpha, -2 * cw, 1 - alpha]
    elif kind == 'bp':
        b = [alpha, 0.0, -alpha]
        a = [1 + alpha, -2 * cw, 1 - alpha]
    elif kind == 'peak':
        b = [1 + alpha * big_a, -2 * cw, 1 - alpha * big_a]
        a = [1 + alpha / big_a, -2 * cw, 1 - alpha / big_a]
    elif kind == 'lowshelf':
        sq = 2 * np.sqrt(big_a) * alpha
        b = [big_a * ((big_a + 1) - (big_a - 1) * cw + sq),
             2 * big_a * ((big_a - 1) - (big_a + 1) * cw),
             big_a * ((big_a + 1) - (big_a - 1) * cw - sq)]
        a = [(big_a + 1) + (big_a - 1) * cw + sq,
             -2 * ((big_a - 1) + (big_a + 1) * cw),
             (big_a + 1) + (big_a - 1) * cw - sq]
    elif kind == 'highshelf':
        sq = 2 * np.sqrt(big_a) * alpha
        b = [big_a * ((big_a + 1) + (big_a - 1) * cw + sq),
             -2 * big_a * ((big_a - 1) + (big_a + 1) * cw),
             big_a * ((big_a + 1) + (big_a - 1) * cw - sq)]
        a = [(big_a + 1) - (big_a - 1) * cw + sq,
             2 * ((big_a - 1) - (big_a + 1) * cw),
             (big_a + 1) - (big_a - 1) * cw - sq]
    else:
        raise ValueError(kind)
    b = np.array(b) / a[0]
    a = np.array(a) / a[0]
    return b, a


def _response(stages, nfreq, n):
    """Frequency response of cascaded biquads on an rfft grid of size n."""
    w = 2 * np.pi * np.arange(nfreq) / n
    z1 = np.exp(-1j * w)
    z2 = z1 * z1
    h = np.ones(nfreq, dtype=complex)
    for kind, f0, q, g in stages:
        b, a = _biquad(kind, f0, q, g)
        h *= (b[0] + b[1] * z1 + b[2] * z2) / (a[0] + a[1] * z1 + a[2] * z2)
    return h


def filt(x, stages, circular=False, tail=0.0):
    """Filter x by a cascade of (kind, f0, q, gain_db) biquads.

    Without circular, the signal is padded by `tail` seconds of ringing
    (which is kept) plus a guard band, so nothing wraps into the start.
    """
    stages = [tuple(s) + (0.7071, 0.0)[len(s) - 2:] for s in stages]
    x = np.asarray(x, dtype=float)
    n0 = x.shape[-1]
    if circular:
        n = n0
        keep = n0
    else:
        keep = n0 + samples(tail)
        n = keep + samples(0.25)
        n += n % 2
    spectrum = np.fft.rfft(x, n=n, axis=-1)
    spectrum *= _response(stages, spectrum.shape[-1], n)
    y = np.fft.irfft(spectrum, n=n, axis=-1)
    return y[..., :keep]


def convolve(x, ir, circular=False):
    x = np.asarray(x, dtype=float)
    n0 = x.shape[-1]
    if circular:
        n = n0
        if ir.shape[-1] > n:
            ir = ir[..., :n]
        keep = n0
    else:
        keep = n0 + ir.shape[-1] - 1
        n = keep + (keep % 2)
    y = np.fft.irfft(np.fft.rfft(x, n=n, axis=-1) * np.fft.rfft(ir, n=n, axis=-1), n=n, axis=-1)
    return y[..., :keep]


# ------------------------------------------------------------ generators

def noise(n, rng):
    return rng.standard_normal(n)


def env_ad(n, attack, decay, curve=1.0):
    """Attack then exponential-ish decay to zero over the whole length."""
    t = seconds(n)
    a = np.clip(t / max(attack, 1e-4), 0, 1)
    d = np.exp(-np.maximum(t - attack, 0) / max(decay, 1e-4))
    return (a ** curve) * d


def env_adsr(n, attack, decay, sustain, release, gate):
    """Classic ADSR; gate is the held time in seconds, release follows it."""
    t = seconds(n)
    e = np.where(t < attack, t / max(attack, 1e-4),
                 sustain + (1 - sustain) * np.exp(-(t - attack) / max(decay, 1e-4)))
    at_gate = np.interp(gate, t, e) if n > 0 else 0.0
    rel = at_gate * np.exp(-np.maximum(t - gate, 0) / max(release, 1e-4))
    e = np.where(t < gate, e, rel)
    return e


def fade_edges(x, fade_in=0.002, fade_out=0.01):
    x = np.array(x, dtype=float)
    n = x.shape[-1]
    fi = min(samples(fade_in), n)
    fo = min(samples(fade_out), n)
    if fi > 0:
        x[..., :fi] *= np.linspace(0, 1, fi) ** 2
    if fo > 0:
        x[..., n - fo:] *= np.linspace(1, 0, fo) ** 2
    return x


def phase_of(freq):
    """Phase in cycles of a (possibly time-varying) frequency array."""
    return np.cumsum(freq) / SR


def additive(freq, n, weights, cutoff=None, reso=0.0, nharm=None, detune_phase=0.0):
    """Band-limited oscillator from harmonic weights.

    freq: scalar or array (Hz). weights(k) -> amplitude of harmonic k.
    cutoff: None or array/scalar (Hz) of a resonant two-pole lowpass applied
    per harmonic, which gives filter sweeps without aliasing.
    """
    f = np.asarray(freq, dtype=float)
    if f.ndim == 0:
        ph = np.arange(n) * (float(f) / SR) + detune_phase
        fmax = fmin = float(f)
    else:
        ph = phase_of(f) + detune_phase
        fmax, fmin = f.max(), f.min()
    kmax = int((SR * 0.45) // fmax)
    if nharm is not None:
        kmax = min(kmax, nharm)
    if cutoff is not None:
        c = np.asarray(cutoff, dtype=float)
        kmax = min(kmax, int(c.max() * 6 // max(fmin, 1.0)) + 1)
        q = 0.7071 + reso
    out = np.zeros(n)
    # Harmonic k is the imaginary part of z1**k, built by repeated
    # multiplication: far cheaper than a sine per harmonic.
    z1 = np.exp(2j * np.pi * (ph % 1.0))
    zk = z1.copy()
    if cutoff is not None:
        kmax = min(kmax, int(c.max() * 4 // max(fmin, 1.0)) + 1)
    for k in range(1, max(kmax, 1) + 1):
        w = weights(k)
        if w != 0.0:
            h = w
            if cutoff is not None:
                r = (k * f) / c
                h = w / np.sqrt((1 - r * r) ** 2 + (r / q) ** 2)
            out += h * zk.imag
        zk *= z1
    return out


def saw_w(k):
    return 1.0 / k


def square_w(k):
    return 1.0 / k if k % 2 else 0.0


def tri_w(k):
    return ((-1) ** ((k - 1) // 2)) / (k * k) if k % 2 else 0.0


def pulse_w(duty):
    return lambda k: np.sin(np.pi * k * duty) / k


def fm(freq, n, ratio, index, index_env=None, fb=0.0):
    """Two-operator FM: carrier at freq, modulator at freq*ratio."""
    f = np.broadcast_to(np.asarray(freq, dtype=float), (n,))
    ph = phase_of(f)
    idx = index if index_env is None else index * index_env
    mod = np.sin(2 * np.pi * ph * ratio)
    return np.sin(2 * np.pi * ph + idx * mod)


# --------------------------------------------------------------- effects

def pan(x, p):
    """Constant-power pan of mono x; p in -1 (left) .. 1 (right)."""
    a = (p + 1) * np.pi / 4
    return np.stack([x * np.cos(a), x * np.sin(a)])


def reverb_ir(sec, rng, decay=1.6, tone=6000.0, predelay=0.012, width=1.0):
    """Stereo room: early taps then band-dependent exponential noise decay."""
    n = samples(sec)
    t = seconds(n)
    ir = np.zeros((2, n))
    bands = [(None, 250, 1.15), (250, 1500, 1.0), (1500, tone, 0.7), (tone, None, 0.35)]
    for ch in range(2):
        nz = rng.standard_normal(n)
        acc = np.zeros(n)
        for lo, hi, k in bands:
            st = []
            if lo:
                st.append(('hp', lo, 0.7071, 0.0))
            if hi:
                st.append(('lp', hi, 0.7071, 0.0))
            b = filt(nz, st, circular=True)
            acc += b * np.exp(-t / (decay * k / 6.9))
        acc *= np.clip((t - predelay) / 0.02, 0, 1)
        ir[ch] = acc
        level = np.abs(acc).max()
        for _ in range(8):
            d = samples(predelay + rng.uniform(0.002, 0.05))
            if d < n:
                ir[ch, d] += rng.uniform(-0.5, 0.5) * level
    if width < 1.0:
        m = ir.mean(axis=0)
        ir = m + (ir - m) * width
    ir /= np.sqrt(np.sum(ir ** 2) / 2)
    return ir


def sweep_bands(x, gain_of, lo=40.0, hi=16000.0, per_octave=2):
    """Time-varying EQ: splits x into fractional-octave bands and weights
    each by gain_of(centre_hz) -> array over time. Used for filter sweeps
    on noise, which a fixed FFT filter cannot do."""
    n_b = int(np.ceil(np.log2(hi / lo) * per_octave))
    edges = lo * 2.0 ** (np.arange(n_b + 1) / per_octave)
    out = np.zeros_like(np.asarray(x, dtype=float))
    n = out.shape[-1]
    spectrum = np.fft.rfft(x, axis=-1)
    freqs = np.fft.rfftfreq(n, 1 / SR)
    # Complementary raised-cosine crossovers in log frequency: bands sum to one.
    lf = np.log2(np.maximum(freqs, 1e-3) / lo) * per_octave
    for i in range(n_b):
        wgt = np.clip(1 - np.abs(lf - (i + 0.5)), 0, 1)
        if i == 0:
            wgt = np.where(lf < 0.5, 1.0, wgt)
        if i == n_b - 1:
            wgt = np.where(lf > n_b - 0.5, 1.0, wgt)
        band = np.fft.irfft(spectrum * wgt, n=n, axis=-1)
        out += band * gain_of(np.sqrt(edges[i] * edges[i + 1]))
    return out


def lowpass_gain(cutoff, order=2):
    c = np.asarray(cutoff, dtype=float)
    return lambda f: 1.0 / np.sqrt(1 + (f / c) ** (2 * order))


def soft_clip(x, drive=1.0):
    return np.tanh(x * drive) / np.tanh(drive)


# ------------------------------------------------------------- loudness

def loudness_weight(x):
    """K-weighting: the high-shelf and high-pass of ITU-R BS.1770."""
    return filt(x, [('highshelf', 1681.97, 0.7072, 4.0), ('hp', 38.14, 0.5003, 0.0)], circular=True)


def momentary_db(x, window=0.4):
    """Loudest windowed K-weighted power in dB (sum over channels)."""
    x = np.atleast_2d(x)
    pad = samples(window)
    w = loudness_weight(np.concatenate([x, np.zeros((x.shape[0], pad))], axis=1))
    p = np.sum(w ** 2, axis=0)
    c = np.concatenate([[0.0], np.cumsum(p)])
    m = (c[pad:] - c[:-pad]) / pad
    return 10 * np.log10(max(m.max(), 1e-12)) - 0.691


def integrated_db(x):
    """Gated integrated K-weighted loudness (400 ms blocks, 75 % overlap)."""
    x = np.atleast_2d(x)
    w = loudness_weight(x)
    p = np.sum(w ** 2, axis=0)
    blk = samples(0.4)
    hop = blk // 4
    c = np.concatenate([[0.0], np.cumsum(p)])
    starts = np.arange(0, len(p) - blk, hop)
    e = (c[starts + blk] - c[starts]) / blk
    e = e[e > 10 ** ((-70 + 0.691) / 10)]
    rel = 10 * np.log10(e.mean()) - 0.691 - 10
    e = e[10 * np.log10(e) - 0.691 > rel]
    return 10 * np.log10(e.mean()) - 0.691


# --------------------------------------------------------------- output

def write_wav(path, x, seed=1):
    """16-bit WAV with TPDF dither; x mono (n,) or stereo (2, n)."""
    x = np.atleast_2d(x)
    rng = np.random.default_rng(seed)
    d = (rng.uniform(-0.5, 0.5, x.shape) + rng.uniform(-0.5, 0.5, x.shape))
    q = np.clip(np.round(x * 32767 + d), -32768, 32767).astype('<i2')
    with wave.open(path, 'wb') as w:
        w.setnchannels(x.shape[0])
        w.setsampwidth(2)
        w.setframerate(SR)
        w.writeframes(q.T.tobytes())


def encode_ogg(path, x, quality=4, seed=1, keep_wav=None):
    fd, tmp = tempfile.mkstemp(suffix='.wav')
    os.close(fd)
    try:
        write_wav(tmp, x, seed)
        # A fixed stream serial keeps the output byte-identical between runs.
        subprocess.run(['oggenc', '-Q', '-q', str(quality), '-s', str(seed), '-o', path, tmp], check=True)
        if keep_wav:
            os.replace(tmp, keep_wav)
    finally:
        if os.path.exists(tmp):
            os.remove(tmp)


def read_ogg(path):
    """Decodes an OGG back to float (channels, n) with sox, for checks."""
    info = subprocess.run(['soxi', '-c', path], capture_output=True, text=True, check=True)
    ch = int(info.stdout.strip())
    raw = subprocess.run(['sox', path, '-t', 'raw', '-e', 'signed', '-b', '16', '-'],
                         capture_output=True, check=True).stdout
    a = np.frombuffer(raw, dtype='<i2').astype(float) / 32768.0
    return a.reshape(-1, ch).T
