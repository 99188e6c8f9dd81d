#!/usr/bin/env python3
"""Draws a 16-bit mono WAV as a PNG: waveform on top, spectrogram below.

Usage: tools/synth_view.py IN.wav OUT.png [SECONDS_FROM SECONDS_TO]

For checking the synthesised sounds without speakers: clipping shows as flat
tops at the frame, a click as a bright vertical line in the spectrogram.
Prints peak and RMS levels in dBFS. Standard library only.
"""

import array
import cmath
import math
import struct
import sys
import wave
import zlib

WIDTH, WAVE_H, SPEC_H, FFT = 1200, 200, 256, 512


def read(path):
    with wave.open(path, "rb") as w:
        assert w.getsampwidth() == 2 and w.getnchannels() == 1, "16-bit mono only"
        rate = w.getframerate()
        data = array.array("h", w.readframes(w.getnframes()))
    if sys.byteorder != "little":
        data.byteswap()
    return rate, [v / 32768.0 for v in data]


def fft(x):
    n = len(x)
    if n == 1:
        return x
    even, odd = fft(x[0::2]), fft(x[1::2])
    tw = [cmath.exp(-2j * math.pi * k / n) * odd[k] for k in range(n // 2)]
    return [even[k] + tw[k] for k in range(n // 2)] + [even[k] - tw[k] for k in range(n // 2)]


def png(path, width, height, rows):
    raw = b"".join(b"\x00" + bytes(r) for r in rows)
    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


def main():
    rate, s = read(sys.argv[1])
    if len(sys.argv) > 4:
        s = s[int(float(sys.argv[3]) * rate):int(float(sys.argv[4]) * rate)]
    peak = max(abs(v) for v in s)
    rms = math.sqrt(sum(v * v for v in s) / len(s))
    print(f"{sys.argv[1]}: {len(s) / rate:.2f} s, peak {20 * math.log10(peak):.1f} dBFS, "
          f"rms {20 * math.log10(rms):.1f} dBFS")
    rows = [[20] * (WIDTH * 3) for _ in range(WAVE_H + SPEC_H)]
    per = max(1, len(s) // WIDTH)
    for x in range(WIDTH):
        part = s[x * per:(x + 1) * per] or [0.0]
        lo, hi = min(part), max(part)
        y0 = int((1 - hi) / 2 * (WAVE_H - 1))
        y1 = int((1 - lo) / 2 * (WAVE_H - 1))
        for y in range(y0, y1 + 1):
            rows[y][x * 3:x * 3 + 3] = [90, 200, 255]
    window = [0.5 - 0.5 * math.cos(2 * math.pi * i / FFT) for i in range(FFT)]
    for x in range(WIDTH):
        start = int(x * (len(s) - FFT) / WIDTH)
        frame = [s[start + i] * window[i] for i in range(FFT)] if start >= 0 else [0.0] * FFT
        mags = fft(frame)[:FFT // 2]
        for y in range(SPEC_H):
            m = abs(mags[y * (FFT // 2) // SPEC_H])
            db = 20 * math.log10(m + 1e-9)
            v = max(0, min(255, int((db + 60) * 255 / 80)))  # -60..+20 dB
            rows[WAVE_H + SPEC_H - 1 - y][x * 3:x * 3 + 3] = [v, v // 2, 255 - v if v else 0]
    png(sys.argv[2], WIDTH, WAVE_H + SPEC_H, rows)


if __name__ == "__main__":
    main()
