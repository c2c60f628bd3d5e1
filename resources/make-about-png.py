#!/usr/bin/env python3
"""Draws the About box picture, resources/about.png: 150 x 150, truecolour with alpha.

A round badge (so the corners are transparent) with a loudspeaker sending three sound
waves over a row of level bars. Every shape is sampled 4 x 4 times per pixel, so the
edges are smooth and partly transparent. Only the standard library is used (zlib for the
picture data). Usage: make-about-png.py [OUTPUT [SCALE]], default about.png beside this
script at scale 1; the Windows About box also takes the picture at 1.5 and 2 times the size
(about_150.png, about_200.png) for displays of 144 and 192 dpi.
"""

import math
import os
import struct
import sys
import zlib

SIZE = 150
SAMPLES = 4
CENTRE = 75.0
RADIUS = 72.0


def badge(x, y):
    """The disc: deep blue at the rim to teal in the middle."""
    d = math.hypot(x - CENTRE, y - CENTRE)
    if d > RADIUS:
        return None
    t = d / RADIUS
    return (int(30 + 20 * (1 - t)), int(60 + 70 * (1 - t)), int(110 + 40 * (1 - t)), 1.0)


def bars(x, y):
    """Seven level bars standing on a line below the middle."""
    heights = [14, 26, 38, 22, 44, 30, 18]
    base = 118.0
    for i, h in enumerate(heights):
        left = 33.0 + i * 12.0
        if left <= x < left + 8.0 and base - h <= y < base:
            return (120, 220, 200, 0.55)
    return None


def speaker(x, y):
    """The magnet block and the cone opening to the right."""
    if 36.0 <= x < 48.0 and 56.0 <= y < 80.0:
        return (245, 245, 240, 1.0)
    if 48.0 <= x < 66.0:
        spread = 12.0 + (x - 48.0) * 1.1
        if abs(y - 68.0) < spread:
            return (245, 245, 240, 1.0)
    return None


def waves(x, y):
    """Three arcs in front of the cone, fainter with distance."""
    d = math.hypot(x - 60.0, y - 68.0)
    angle = math.degrees(math.atan2(y - 68.0, x - 60.0))
    if abs(angle) > 42.0:
        return None
    for radius, alpha in ((24.0, 0.95), (36.0, 0.7), (48.0, 0.45)):
        if abs(d - radius) < 2.6:
            return (255, 255, 255, alpha)
    return None


LAYERS = (badge, bars, speaker, waves)


def sample(x, y):
    """Premultiplied colour and alpha of one point, the layers drawn in order."""
    r = g = b = a = 0.0
    for layer in LAYERS:
        c = layer(x, y)
        if c is None:
            continue
        ca = c[3]
        r = c[0] * ca + r * (1 - ca)
        g = c[1] * ca + g * (1 - ca)
        b = c[2] * ca + b * (1 - ca)
        a = ca + a * (1 - ca)
    return r, g, b, a


def pixel(px, py, scale):
    r = g = b = a = 0.0
    for sy in range(SAMPLES):
        for sx in range(SAMPLES):
            s = sample((px + (sx + 0.5) / SAMPLES) / scale, (py + (sy + 0.5) / SAMPLES) / scale)
            r, g, b, a = r + s[0], g + s[1], b + s[2], a + s[3]
    n = SAMPLES * SAMPLES
    if a == 0:
        return bytes(4)
    alpha = round(255 * a / n)
    return bytes((min(255, round(r / a)), min(255, round(g / a)), min(255, round(b / a)), alpha))


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "about.png")
    scale = float(sys.argv[2]) if len(sys.argv) > 2 else 1.0
    size = round(SIZE * scale)
    raw = bytearray()
    for y in range(size):
        raw.append(0)  # filter type None
        for x in range(size):
            raw += pixel(x, y, scale)
    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += chunk(b"IEND", b"")
    with open(out, "wb") as f:
        f.write(png)


if __name__ == "__main__":
    main()
