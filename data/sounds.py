"""Sounds of the data set made by code: effects and music, 22050 Hz 16-bit mono.

Everything here is computed from fixed numbers (noise from a fixed linear congruential
generator), so the same source always gives the same samples.
"""
import math
import struct

RATE = 22050


def riff_pcm16(samples, rate=RATE):
    """A RIFF WAVE file of 16-bit mono PCM."""
    data = struct.pack("<%dh" % len(samples), *samples)
    fmt = struct.pack("<HHIIHH", 1, 1, rate, rate * 2, 2, 16)
    riff = (b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt +
            b"data" + struct.pack("<I", len(data)) + data)
    return b"RIFF" + struct.pack("<I", len(riff)) + riff


def to_pcm(signal, level=0.8):
    """Floats in -1..1 to 16-bit samples at the level, clipped."""
    peak = 32767 * level
    return [max(-32768, min(32767, int(round(v * peak)))) for v in signal]


def normalised(signal, level):
    """16-bit samples whose loudest one stands at the level (a fraction of full scale)."""
    peak = max((abs(v) for v in signal), default=0.0)
    return to_pcm([v / peak for v in signal] if peak else signal, level)


class Noise:
    """White noise from the generator x = x * 214013 + 2531011."""

    def __init__(self, seed=1):
        self.x = seed

    def next(self):
        self.x = (self.x * 214013 + 2531011) & 0xFFFFFFFF
        return ((self.x >> 16) & 0x7FFF) / 16383.5 - 1.0


def add_note(buffer, start, seconds, hz, gain, attack=0.01, decay=4.0, partials=(1.0,)):
    """Adds a plucked note: harmonics with the given weights under an exponential decay."""
    first = int(start * RATE)
    n = min(int(seconds * RATE), len(buffer) - first)
    w = [2 * math.pi * hz * (k + 1) / RATE for k in range(len(partials))]
    a = max(1, int(attack * RATE))
    for i in range(n):
        env = min(1.0, i / a) * math.exp(-decay * i / RATE)
        if i > n - 200:
            env *= (n - i) / 200  # no click at the note's end
        s = 0.0
        for k, weight in enumerate(partials):
            s += weight * math.sin(w[k] * i)
        buffer[first + i] += gain * env * s


def effect_chime(seconds=1.2):
    """A bright two-note bell (the test room's effect)."""
    out = [0.0] * int(seconds * RATE)
    bell = (1.0, 0.0, 0.45, 0.0, 0.2, 0.0, 0.1)
    add_note(out, 0.0, seconds, 784.0, 0.35, decay=3.5, partials=bell)
    add_note(out, 0.12, seconds - 0.12, 1175.0, 0.3, decay=3.5, partials=bell)
    return out


def effect_click(seconds=0.05):
    """A short click (buttons)."""
    noise = Noise(7)
    n = int(seconds * RATE)
    return [noise.next() * math.exp(-60.0 * i / RATE) * 0.6 +
            0.4 * math.sin(2 * math.pi * 1800 * i / RATE) * math.exp(-90.0 * i / RATE)
            for i in range(n)]


def effect_sweep(seconds, start_hz, end_hz, wobble=0.0):
    """A gliding tone (surprise, frown) with an optional wobble."""
    n = int(seconds * RATE)
    out, phase = [], 0.0
    for i in range(n):
        t = i / n
        hz = start_hz * (end_hz / start_hz) ** t
        if wobble:
            hz *= 1.0 + 0.03 * math.sin(2 * math.pi * wobble * i / RATE)
        phase += 2 * math.pi * hz / RATE
        env = min(1.0, i / 300, (n - i) / 600)
        out.append(0.5 * env * (math.sin(phase) + 0.3 * math.sin(2 * phase)))
    return out


def effect_raspberry(seconds=0.7):
    """Buzzing lips (rude): a low pulse train shaped by noise."""
    noise = Noise(11)
    n = int(seconds * RATE)
    out = []
    for i in range(n):
        pulse = 1.0 if (i * 95 // RATE) % 2 == 0 else -1.0
        env = min(1.0, i / 400, (n - i) / 900)
        out.append(env * (0.35 * pulse + 0.25 * noise.next()))
    return out


def effect_pop(seconds=0.25):
    """A quick rising pop (wink)."""
    return effect_sweep(seconds, 500.0, 1400.0)


EFFECTS = {
    "chime": effect_chime,
    "click": effect_click,
    "surprise": lambda: effect_sweep(0.6, 300.0, 900.0, wobble=7.0),
    "frown": lambda: effect_sweep(0.7, 400.0, 180.0),
    "raspberry": effect_raspberry,
    "pop": effect_pop,
}

# ---------------------------------------------------------------------------------------
# Music: a lounge loop in F major, four bars of four beats, bass, chords and a tune.

_NOTE = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}


def _hz(name):
    """Note names like "A4", "Bb3", "F#5"."""
    letter, rest = name[0], name[1:]
    shift = 0
    while rest and rest[0] in "#b":
        shift += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    return 440.0 * 2 ** ((_NOTE[letter] + shift + 12 * (int(rest) - 4)) / 12)


_BARS = [  # (bass, chord, tune as (beat, note, beats))
    ("F2", ("A3", "C4", "E4"), [(0, "A4", 1.5), (1.5, "C5", 0.5), (2, "F5", 1), (3, "E5", 1)]),
    ("D2", ("A3", "C4", "F4"), [(0, "D5", 1.5), (1.5, "C5", 0.5), (2, "A4", 2)]),
    ("G2", ("Bb3", "D4", "F4"), [(0, "Bb4", 1), (1, "D5", 1), (2, "G5", 1), (3, "F5", 1)]),
    ("C2", ("Bb3", "E4", "G4"), [(0, "E5", 1.5), (1.5, "D5", 0.5), (2, "C5", 2)]),
]


def music_lounge(seconds):
    """The loop repeated over the length; the tempo makes it end on a whole bar, so it
    loops without a seam."""
    bars = max(4, int(round(seconds / 2.0)))
    beat = seconds / (bars * 4)
    out = [0.0] * int(seconds * RATE)
    for b in range(bars):
        bass, chord, tune = _BARS[b % len(_BARS)]
        t0 = b * 4 * beat
        for k in range(4):  # a walking pulse of the bass, root and fifth
            hz = _hz(bass) * (1.5 if k % 2 else 1.0)
            add_note(out, t0 + k * beat, beat * 0.95, hz, 0.30, decay=3.0,
                     partials=(1.0, 0.5, 0.25))
        for k in (1, 3):  # chords on two and four
            for name in chord:
                add_note(out, t0 + k * beat, beat * 0.9, _hz(name), 0.09, decay=5.0,
                         partials=(1.0, 0.3))
        for start, name, length in tune:
            add_note(out, t0 + start * beat, length * beat, _hz(name), 0.16, decay=2.0,
                     partials=(1.0, 0.4, 0.15, 0.1))
    return out


MUSIC = {"lounge": music_lounge}
