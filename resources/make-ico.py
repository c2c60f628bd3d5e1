#!/usr/bin/env python3
"""Packs PNG pictures into one Windows icon file, each picture an entry of its own size (the
form Windows Vista and later read, which keeps the 256-pixel picture small).
Usage: make-ico.py OUTPUT.ico PICTURE.png..."""

import struct
import sys


def size_of(png):
    if png[:8] != b"\x89PNG\r\n\x1a\n" or png[12:16] != b"IHDR":
        raise SystemExit("not a PNG picture")
    return struct.unpack(">II", png[16:24])


def main():
    out, names = sys.argv[1], sys.argv[2:]
    pictures = [open(name, "rb").read() for name in names]
    header = struct.pack("<HHH", 0, 1, len(pictures))
    offset = len(header) + 16 * len(pictures)
    entries = b""
    for png in pictures:
        width, height = size_of(png)
        if not (1 <= width <= 256 and 1 <= height <= 256):
            raise SystemExit("an icon picture is 1 to 256 pixels a side")
        # 256 is written as 0; 32 bits a pixel, no palette
        entries += struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 32, len(png),
                               offset)
        offset += len(png)
    with open(out, "wb") as f:
        f.write(header + entries + b"".join(pictures))


if __name__ == "__main__":
    main()
