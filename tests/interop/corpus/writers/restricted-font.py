#!/usr/bin/env python3
"""Copies a TrueType font with its embedding permission set to "restricted
licence" (OS/2 fsType 2). Chromium's PDF printer then cannot embed the font
as it is and draws its glyphs as a Type 3 font instead.
Usage: restricted-font.py in.ttf out.ttf"""
import struct
import sys

data = bytearray(open(sys.argv[1], "rb").read())
(tables,) = struct.unpack(">H", data[4:6])
for index in range(tables):
    record = 12 + 16 * index
    tag = bytes(data[record:record + 4])
    offset, length = struct.unpack(">II", data[record + 8:record + 16])
    if tag == b"OS/2":
        data[offset + 8:offset + 10] = struct.pack(">H", 2)
        # The table's checksum, as the table directory holds it.
        padded = bytes(data[offset:offset + length]) + b"\0" * (-length % 4)
        checksum = sum(struct.unpack(">%dI" % (len(padded) // 4), padded)) & 0xFFFFFFFF
        data[record + 4:record + 8] = struct.pack(">I", checksum)
        break
else:
    sys.exit("no OS/2 table in " + sys.argv[1])
open(sys.argv[2], "wb").write(data)
