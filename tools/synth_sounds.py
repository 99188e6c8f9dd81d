#!/usr/bin/env python3
"""Synthesises the game's music and sound effects as 16-bit mono WAV files.

Usage: tools/synth_sounds.py [OUT_DIR]   (default: assets/sounds next to this tool)

Standard library only, deterministic (fixed random seed): running it again
gives the same bytes. Writes music.wav (a seamless 32 s loop), release.wav,
impact.wav, timesup.wav, bullseye.wav (a centre hit), thud.wav (a miss into
the ground or a wall), pulltick.wav (the bow at full pull) and powerend.wav
(a power wearing off).
"""

import array
import math
import os
import random
import sys
import wave

RATE = 22050
TAU = 2.0 * math.pi

# Peak levels: effects at about -3 dBFS, the music lower so effects stand out.
EFFECT_PEAK = 10 ** (-3.0 / 20)
MUSIC_PEAK = 10 ** (-7.0 / 20)


# --- building blocks -------------------------------------------------------

def midi_hz(note):
    return 440.0 * 2 ** ((note - 69) / 12.0)


def wavetable(harmonics, size=2048):
    """One cycle of a sum of harmonics [(number, amplitude)], peak 1."""
    table = [sum(a * math.sin(TAU * n * i / size) for n, a in harmonics) for i in range(size)]
    peak = max(abs(v) for v in table) or 1.0
    return [v / peak for v in table]


def envelope(t, length, attack, decay, sustain, release):
    """ADSR; the note is held for `length` seconds, then released."""
    if t < attack:
        return t / attack
    if t < attack + decay:
        return 1.0 - (1.0 - sustain) * (t - attack) / decay
    if t < length:
        return sustain
    r = t - length
    return sustain * max(0.0, 1.0 - r / release)


class Biquad:
    """RBJ cookbook band-pass filter (constant peak gain)."""

    def __init__(self, freq, q):
        self.x1 = self.x2 = self.y1 = self.y2 = 0.0
        self.set(freq, q)

    def set(self, freq, q):
        w = TAU * freq / RATE
        alpha = math.sin(w) / (2 * q)
        a0 = 1 + alpha
        self.b0, self.b2 = alpha / a0, -alpha / a0
        self.a1, self.a2 = -2 * math.cos(w) / a0, (1 - alpha) / a0

    def __call__(self, x):
        y = self.b0 * x + self.b2 * self.x2 - self.a1 * self.y1 - self.a2 * self.y2
        self.x2, self.x1, self.y2, self.y1 = self.x1, x, self.y1, y
        return y


def add(buf, start, samples, wrap):
    """Mixes samples into buf from index start; with wrap the tail re-enters at 0."""
    n = len(buf)
    for i, v in enumerate(samples):
        j = start + i
        if j >= n:
            if not wrap:
                break
            j %= n
        buf[j] += v


def tone(table, freq, length, gain, adsr, vibrato=0.0, tail=0.3):
    """A note of `length` seconds from a wavetable, with its release tail."""
    attack, decay, sustain, release = adsr
    total = int((length + min(release, tail)) * RATE)
    size = len(table)
    phase = 0.0
    out = []
    for i in range(total):
        t = i / RATE
        f = freq * (1.0 + vibrato * math.sin(TAU * 5.5 * t) * min(1.0, t / 0.15))
        phase += f * size / RATE
        idx = int(phase)
        frac = phase - idx
        a, b = table[idx % size], table[(idx + 1) % size]
        out.append(gain * (a + (b - a) * frac) * envelope(t, length, attack, decay, sustain, release))
    return out


def normalise(buf, peak):
    top = max(abs(v) for v in buf) or 1.0
    return [v * peak / top for v in buf]


def fade_edges(buf, seconds=0.004):
    """Short ramps at both ends so a one-shot never starts or stops with a click."""
    n = int(seconds * RATE)
    for i in range(min(n, len(buf))):
        g = i / n
        buf[i] *= g
        buf[-1 - i] *= g
    return buf


def write_wav(path, buf):
    data = array.array("h", (max(-32767, min(32767, int(round(v * 32767)))) for v in buf))
    if sys.byteorder != "little":
        data.byteswap()
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(data.tobytes())


# --- music -----------------------------------------------------------------

BPM = 120
BEAT = 60.0 / BPM
BARS = 16

# One chord per bar (root, quality); the last bar leads back to the first.
CHORDS = ["C", "G", "Am", "F", "C", "G", "F", "G",
          "F", "G", "Em", "Am", "F", "G", "C", "G"]
CHORD_NOTES = {  # triads around middle C, bass roots an octave and more below
    "C": (48, [60, 64, 67]), "G": (43, [59, 62, 67]), "Am": (45, [57, 60, 64]),
    "F": (41, [57, 60, 65]), "Em": (40, [55, 59, 64]),
}

N = {"B3": 59, "C4": 60, "D4": 62, "E4": 64, "F4": 65, "G4": 67, "A4": 69, "B4": 71,
     "C5": 72, "D5": 74, "E5": 76, "F5": 77, "G5": 79}

# The melody, bar by bar: (beat in bar, beats, note); None is a rest.
MELODY = [
    [(0, .5, "E4"), (.5, .5, "G4"), (1, 1, "C5"), (2, .5, "B4"), (2.5, .5, "G4"), (3, 1, "E4")],
    [(0, .5, "D4"), (.5, .5, "G4"), (1, 1, "B4"), (2, .5, "A4"), (2.5, .5, "G4"), (3, 1, "D4")],
    [(0, .5, "C4"), (.5, .5, "E4"), (1, 1, "A4"), (2, .5, "G4"), (2.5, .5, "E4"), (3, .5, "C4"),
     (3.5, .5, "D4")],
    [(0, 1, "F4"), (1, .5, "A4"), (1.5, .5, "G4"), (2, .5, "F4"), (2.5, .5, "E4"), (3, 1, "D4")],
    [(0, .5, "E4"), (.5, .5, "G4"), (1, 1, "C5"), (2, .5, "B4"), (2.5, .5, "G4"), (3, 1, "E4")],
    [(0, .5, "D4"), (.5, .5, "G4"), (1, .5, "B4"), (1.5, .5, "D5"), (2, .5, "C5"), (2.5, .5, "B4"),
     (3, .5, "A4"), (3.5, .5, "B4")],
    [(0, 1, "C5"), (1, .5, "A4"), (1.5, .5, "F4"), (2, .5, "A4"), (2.5, .5, "C5"), (3, 1, "A4")],
    [(0, 1.5, "G4"), (1.5, .5, "F4"), (2, .5, "E4"), (2.5, .5, "D4"), (3, 1, "B3")],
    [(0, .75, "A4"), (.75, .25, "A4"), (1, .5, "G4"), (1.5, .5, "A4"), (2, 1, "C5"), (3, 1, "A4")],
    [(0, .75, "B4"), (.75, .25, "B4"), (1, .5, "A4"), (1.5, .5, "B4"), (2, 1, "D5"), (3, 1, "B4")],
    [(0, .5, "G4"), (.5, .5, "E4"), (1, .5, "G4"), (1.5, .5, "B4"), (2, 1, "E5"), (3, 1, "D5")],
    [(0, .5, "C5"), (.5, .5, "B4"), (1, .5, "A4"), (1.5, .5, "G4"), (2, 1.5, "E4"), (3.5, .5, "G4")],
    [(0, .5, "A4"), (.5, .5, "C5"), (1, 1, "F5"), (2, .5, "E5"), (2.5, .5, "D5"), (3, 1, "C5")],
    [(0, .5, "B4"), (.5, .5, "D5"), (1, 1, "G5"), (2, .5, "F5"), (2.5, .5, "E5"), (3, 1, "D5")],
    [(0, 1, "E5"), (1, .5, "C5"), (1.5, .5, "G4"), (2, .5, "E4"), (2.5, .5, "G4"), (3, 1, "C5")],
    [(0, .5, "D5"), (.5, .5, "B4"), (1, 1, "G4"), (3, .5, "B3"), (3.5, .5, "D4")],
]

# Bass pattern per bar: (beat, beats, interval above the root).
BASS = [(0, .75, 0), (1.5, .5, 0), (2, .75, 7), (3, .5, 12), (3.5, .5, 7)]


def kick():
    out, phase = [], 0.0
    for i in range(int(0.3 * RATE)):
        t = i / RATE
        f = 45 + 90 * math.exp(-t / 0.03)
        phase += TAU * f / RATE
        out.append(math.sin(phase) * math.exp(-t / 0.09))
    return out


def snare(rng):
    band = Biquad(1800, 0.8)
    out = []
    for i in range(int(0.22 * RATE)):
        t = i / RATE
        noise = band(rng.uniform(-1, 1)) * 1.6 * math.exp(-t / 0.06)
        body = 0.5 * math.sin(TAU * 190 * t) * math.exp(-t / 0.03)
        out.append(noise + body)
    return out


def hat(rng, length):
    band = Biquad(7500, 1.2)
    return [band(rng.uniform(-1, 1)) * 1.4 * math.exp(-(i / RATE) / length)
            for i in range(int(6 * length * RATE))]


def music():
    rng = random.Random(7)
    total = int(BARS * 4 * BEAT * RATE)
    buf = [0.0] * total
    at = lambda bar, beat: int(((bar * 4) + beat) * BEAT * RATE)

    lead = wavetable([(1, 1.0), (2, 0.35), (3, 0.22), (4, 0.08), (5, 0.06)])
    pluck = wavetable([(1, 1.0), (2, 0.5), (3, 0.15)])
    pad = wavetable([(1, 1.0), (2, 0.2)])
    bass = wavetable([(1, 1.0), (2, 0.45), (3, 0.12)])

    for bar, notes in enumerate(MELODY):
        for beat, beats, name in notes:
            note = tone(lead, midi_hz(N[name]), beats * BEAT * 0.9, 0.30,
                        (0.008, 0.12, 0.55, 0.12), vibrato=0.004)
            add(buf, at(bar, beat), note, wrap=True)
            # A soft echo a dotted eighth later gives the lead some space.
            echo = [v * 0.25 for v in note]
            add(buf, at(bar, beat + 0.75), echo, wrap=True)

    for bar, chord in enumerate(CHORDS):
        root, triad = CHORD_NOTES[chord]
        for n in triad:
            add(buf, at(bar, 0), tone(pad, midi_hz(n), 4 * BEAT, 0.05,
                                      (0.3, 0.5, 0.8, 0.4)), wrap=True)
            for off in (0.5, 1.5, 2.5, 3.5):  # off-beat stabs make it bounce
                add(buf, at(bar, off), tone(pluck, midi_hz(n + 12), 0.09, 0.06,
                                            (0.004, 0.06, 0.3, 0.08)), wrap=True)
        for beat, beats, interval in BASS:
            add(buf, at(bar, beat), tone(bass, midi_hz(root - 12 + interval), beats * BEAT * 0.85,
                                         0.32, (0.005, 0.15, 0.6, 0.06)), wrap=True)

    k, sn = kick(), snare(rng)
    for bar in range(BARS):
        for beat in (0, 2):
            add(buf, at(bar, beat), [v * 0.45 for v in k], wrap=True)
        for beat in (1, 3):
            add(buf, at(bar, beat), [v * 0.18 for v in sn], wrap=True)
        for e in range(8):
            add(buf, at(bar, e * 0.5), [v * (0.07 if e % 2 else 0.04) for v in hat(rng, 0.02)],
                wrap=True)
    # A short snare roll into the top of the loop.
    for beat in (3.25, 3.5, 3.75):
        add(buf, at(BARS - 1, beat), [v * 0.14 for v in sn], wrap=True)
    return normalise(buf, MUSIC_PEAK)


# --- effects -----------------------------------------------------------------

def release(rng):
    """A bowstring twang with the whoosh of the arrow leaving."""
    length = int(0.55 * RATE)
    buf = [0.0] * length
    # Plucked string (Karplus-Strong), a low G that dies quickly.
    period = int(RATE / 98.0)
    line = [rng.uniform(-1, 1) for _ in range(period)]
    for _ in range(3):  # a softer pluck: fewer high partials at the start
        line = [(line[j - 1] + 2 * line[j] + line[(j + 1) % period]) / 4 for j in range(period)]
    for i in range(int(0.35 * RATE)):
        j = i % period
        v = line[j]
        line[j] = 0.5 * (v + line[(j + 1) % period]) * 0.994
        buf[i] += 0.9 * v * math.exp(-(i / RATE) / 0.12)
    # Whoosh: noise through a band that sweeps down as the arrow goes.
    band = Biquad(2500, 2.0)
    for i in range(length):
        t = i / RATE
        band.set(2500 * math.exp(-t / 0.2) + 400, 2.0)
        env = min(1.0, t / 0.025) * math.exp(-t / 0.12)
        buf[i] += 0.6 * band(rng.uniform(-1, 1)) * env
    return normalise(fade_edges(buf), EFFECT_PEAK)


def impact(rng):
    """A wooden thunk: a few damped, inharmonic modes over a soft click."""
    length = int(0.35 * RATE)
    modes = [(180, 1.0, 0.09), (410, 0.55, 0.05), (690, 0.35, 0.035), (1150, 0.2, 0.02)]
    click = Biquad(3000, 0.7)
    buf = []
    for i in range(length):
        t = i / RATE
        drop = 1.0 + 0.15 * math.exp(-t / 0.01)  # the strike bends the pitch a little
        v = sum(a * math.sin(TAU * f * drop * t) * math.exp(-t / d) for f, a, d in modes)
        v += 0.8 * math.sin(TAU * 85 * t) * math.exp(-t / 0.05)
        v += 1.5 * click(rng.uniform(-1, 1)) * math.exp(-t / 0.004)
        buf.append(v)
    return normalise(fade_edges(buf), EFFECT_PEAK)


def timesup():
    """Four double beeps with a tick between them: hurry up."""
    length = int(1.6 * RATE)
    buf = [0.0] * length
    square = wavetable([(1, 1.0), (3, 0.33), (5, 0.2), (7, 0.1)])
    for p in range(4):
        start = p * 0.4
        for k, note in enumerate((84, 88)):  # C6 then E6
            beep = tone(square, midi_hz(note), 0.08, 0.6, (0.003, 0.02, 0.8, 0.02))
            add(buf, int((start + k * 0.13) * RATE), beep, wrap=False)
        tick = [0.5 * math.sin(TAU * 2400 * i / RATE) * math.exp(-i / (RATE * 0.004))
                for i in range(int(0.02 * RATE))]
        add(buf, int((start + 0.31) * RATE), tick, wrap=False)
    return normalise(fade_edges(buf), EFFECT_PEAK)


def bullseye(rng):
    """A centre hit: a quick rising chime (G5, B5, D6, G6) over a sparkle of high ticks."""
    length = int(0.9 * RATE)
    buf = [0.0] * length
    bell = wavetable([(1, 1.0), (2, 0.45), (3, 0.2), (4.2, 0.12)])
    for k, note in enumerate((79, 83, 86, 91)):
        chime = tone(bell, midi_hz(note), 0.09, 0.55 if k < 3 else 0.7, (0.002, 0.05, 0.5, 0.35))
        add(buf, int(k * 0.06 * RATE), chime, wrap=False)
    for _ in range(14):
        at = int(rng.uniform(0.05, 0.6) * RATE)
        freq = rng.uniform(4000, 7000)
        spark = [0.18 * math.sin(TAU * freq * i / RATE) * math.exp(-i / (RATE * 0.012))
                 for i in range(int(0.05 * RATE))]
        add(buf, at, spark, wrap=False)
    return normalise(fade_edges(buf), EFFECT_PEAK)


def thud(rng):
    """A miss into the ground or a wall: a dull, low thump with a little grit."""
    length = int(0.3 * RATE)
    grit = Biquad(600, 0.8)
    buf = []
    for i in range(length):
        t = i / RATE
        drop = 1.0 + 0.6 * math.exp(-t / 0.015)  # the pitch falls as the ground takes it
        v = math.sin(TAU * 62 * drop * t) * math.exp(-t / 0.07)
        v += 0.4 * math.sin(TAU * 115 * drop * t) * math.exp(-t / 0.04)
        v += 0.5 * grit(rng.uniform(-1, 1)) * math.exp(-t / 0.03)
        buf.append(v)
    return normalise(fade_edges(buf), EFFECT_PEAK * 0.8)


def pulltick():
    """Full pull: one short wooden tick."""
    length = int(0.06 * RATE)
    buf = [0.7 * math.sin(TAU * 1900 * i / RATE) * math.exp(-i / (RATE * 0.006)) +
           0.4 * math.sin(TAU * 950 * i / RATE) * math.exp(-i / (RATE * 0.01)) for i in range(length)]
    return normalise(fade_edges(buf, 0.002), EFFECT_PEAK * 0.7)


def powerend():
    """A power wears off: two soft notes falling (E5 to B4)."""
    length = int(0.32 * RATE)
    buf = [0.0] * length
    soft = wavetable([(1, 1.0), (2, 0.25), (3, 0.08)])
    for k, note in enumerate((76, 71)):
        add(buf, int(k * 0.11 * RATE), tone(soft, midi_hz(note), 0.07, 0.5, (0.004, 0.03, 0.6, 0.1)), wrap=False)
    return normalise(fade_edges(buf), EFFECT_PEAK * 0.6)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "assets", "sounds")
    os.makedirs(out, exist_ok=True)
    rng = random.Random(1)
    sounds = {"release.wav": release(rng), "impact.wav": impact(rng), "timesup.wav": timesup(),
              "music.wav": music()}
    # Later sounds draw on their own random numbers, so the ones above keep their bytes.
    rng = random.Random(2)
    sounds.update({"bullseye.wav": bullseye(rng), "thud.wav": thud(rng), "pulltick.wav": pulltick(),
                   "powerend.wav": powerend()})
    for name, buf in sounds.items():
        write_wav(os.path.join(out, name), buf)
        print(f"{name}: {len(buf) / RATE:.2f} s")


if __name__ == "__main__":
    main()
