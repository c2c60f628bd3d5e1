#!/usr/bin/env python3
"""Draws the three transport glyphs as XBM files (1 bits are the black symbol, 0 bits the
white background that shows as transparent) and as 1-bit BMP files for the Windows
resources (palette entry 0 black, 1 white), those also at 1.5 and 2 times the size
(glyph_NAME_150.bmp, glyph_NAME_200.bmp) for displays of 144 and 192 dpi; and the previous
and next glyphs of the Windows taskbar's thumbnail buttons, as BMP files only.

Each shape is given in the coordinates of its designed pixels, where pixel x covers x - 0.5
to x + 0.5: a pixel of a larger glyph is set when its middle, in those coordinates, lies in
the shape, so the designed glyph is the same at every size."""

import math
import struct


def xbm(name, width, height, pixel):
    data = []
    for y in range(height):
        bits = sum(1 << x for x in range(width) if pixel(x, y))
        data += [(bits >> (8 * i)) & 0xFF for i in range((width + 7) // 8)]
    body = ", ".join("0x%02x" % b for b in data)
    return (f"#define {name}_width {width}\n#define {name}_height {height}\n"
            f"static unsigned char {name}_bits[] = {{\n  {body} }};\n")


def play(x, y):  # 15 x 16: a triangle pointing right
    if y < 0.5 or y > 14.5:
        return False
    half = 6.5
    return 2.5 <= x <= 3 + (half - abs(y - 1 - half)) * 9 / half


def pause(x, y):  # 15 x 15: two vertical bars
    return 1.5 <= y <= 12.5 and (2.5 <= x <= 5.5 or 8.5 <= x <= 11.5)


def stop(x, y):  # 15 x 15: a filled square
    return 2.5 <= x <= 11.5 and 2.5 <= y <= 11.5


def scaled(pixel, scale):
    return lambda x, y: pixel((x + 0.5) / scale - 0.5, (y + 0.5) / scale - 0.5)


def previous(x, y):  # 15 x 15: a bar and a triangle pointing left
    return 3 <= y <= 11 and (3 <= x <= 4 or 6 + abs(y - 7) <= x <= 11)


def next_track(x, y):  # 15 x 15: a triangle pointing right and a bar
    return previous(14 - x, y)


def bmp(width, height, pixel):
    stride = ((width + 31) // 32) * 4
    rows = b""
    for y in reversed(range(height)):  # bottom row first
        row = bytearray(stride)
        for x in range(width):
            if not pixel(x, y):
                row[x // 8] |= 0x80 >> (x % 8)
        rows += bytes(row)
    palette = bytes([0, 0, 0, 0, 255, 255, 255, 0])
    offset = 14 + 40 + len(palette)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 1, 0, len(rows), 3780, 3780, 2, 2)
    return struct.pack("<2sIHHI", b"BM", offset + len(rows), 0, 0, offset) + info + palette + rows


for name, width, height, pixel, transport in [("play", 15, 16, play, True),
                                              ("pause", 15, 15, pause, True),
                                              ("stop", 15, 15, stop, True),
                                              ("previous", 15, 15, previous, False),
                                              ("next", 15, 15, next_track, False)]:
    with open(f"glyph_{name}.bmp", "wb") as out:
        out.write(bmp(width, height, pixel))
    if not transport:
        continue
    with open(f"glyph_{name}.xbm", "w") as out:
        out.write(xbm("glyph_" + name, width, height, pixel))
    for suffix, scale in (("_150", 1.5), ("_200", 2)):
        with open(f"glyph_{name}{suffix}.bmp", "wb") as out:
            out.write(bmp(math.ceil(width * scale), math.ceil(height * scale),
                          scaled(pixel, scale)))
