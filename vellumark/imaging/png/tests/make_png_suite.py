#!/usr/bin/env python3
"""Writes PNG files of every colour type and bit depth, interlaced and not,
with tRNS, gAMA and text chunks, made with zlib and struct alone, and beside
each NAME.png the pixels it holds as NAME.rgba: straight red, green, blue,
alpha, 8 bits each, top row first. 16-bit samples appear as their high byte,
grey levels of fewer bits are scaled by 255 / (2^depth - 1) in whole steps.

Usage: make_png_suite.py OUTDIR
"""
import os
import struct
import sys
import zlib

WIDTH, HEIGHT = 13, 11  # odd sizes leave Adam7 passes partly filled
ADAM7 = [(0, 0, 8, 8), (0, 4, 8, 8), (4, 0, 8, 4), (0, 2, 4, 4), (2, 0, 4, 2), (0, 1, 2, 2), (1, 0, 2, 1)]
CHANNELS = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def sample(x, y, c, depth):
    """A deterministic sample of channel c at (x, y)."""
    top = (1 << depth) - 1
    return (x * 7 + y * 13 + c * 29 + (x * y) % 5) % (top + 1)


def pack_row(values, depth):
    if depth == 8:
        return bytes(values)
    if depth == 16:
        return b"".join(struct.pack(">H", v) for v in values)
    out, acc, bits = bytearray(), 0, 0
    for v in values:
        acc = (acc << depth) | v
        bits += depth
        if bits == 8:
            out.append(acc)
            acc, bits = 0, 0
    if bits:
        out.append(acc << (8 - bits))
    return bytes(out)


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def filter_rows(rows, bpp):
    """Each row gets filter type (row index mod 5)."""
    out, prev = bytearray(), None
    for i, row in enumerate(rows):
        kind = i % 5
        up = prev if prev is not None else bytes(len(row))
        filtered = bytearray()
        for j, x in enumerate(row):
            a = row[j - bpp] if j >= bpp else 0
            b = up[j]
            c = up[j - bpp] if j >= bpp else 0
            pred = [0, a, b, (a + b) // 2, paeth(a, b, c)][kind]
            filtered.append((x - pred) & 0xFF)
        out.append(kind)
        out += filtered
        prev = row
    return bytes(out)


def make(name, ctype, depth, interlace, outdir, trns=False, palette_size=None, idat_pieces=1):
    channels = CHANNELS[ctype]
    bpp = max(1, channels * depth // 8)
    samples = [[[sample(x, y, c, depth) for c in range(channels)] for x in range(WIDTH)] for y in range(HEIGHT)]
    chunks = [chunk(b"IHDR", struct.pack(">IIBBBBB", WIDTH, HEIGHT, depth, ctype, 0, 0, interlace))]
    chunks.append(chunk(b"gAMA", struct.pack(">I", 45455)))
    chunks.append(chunk(b"tEXt", b"Title\0" + name.encode()))

    palette, alphas, key = [], [], None
    if ctype == 3:
        entries = palette_size or (1 << depth)
        palette = [((i * 37) % 256, (i * 91 + 5) % 256, (255 - i * 11) % 256) for i in range(entries)]
        chunks.append(chunk(b"PLTE", bytes(v for rgb in palette for v in rgb)))
        if trns:
            alphas = [(i * 53) % 256 for i in range(max(1, entries // 2))]
            chunks.append(chunk(b"tRNS", bytes(alphas)))
        for row in samples:
            for px in row:
                px[0] %= entries
    elif trns and ctype in (0, 2):
        key = samples[3][4][:]  # a value the image uses
        chunks.append(chunk(b"tRNS", b"".join(struct.pack(">H", v) for v in key)))

    raw = bytearray()
    passes = ADAM7 if interlace else [(0, 0, 1, 1)]
    for (r0, c0, dr, dc) in passes:
        rows = []
        for y in range(r0, HEIGHT, dr):
            values = [v for x in range(c0, WIDTH, dc) for v in samples[y][x]]
            if values:
                rows.append(pack_row(values, depth))
        raw += filter_rows(rows, bpp)
    data = zlib.compress(bytes(raw), 9)
    piece = (len(data) + idat_pieces - 1) // idat_pieces
    for i in range(0, len(data), piece):
        chunks.append(chunk(b"IDAT", data[i:i + piece]))
    chunks.append(chunk(b"tEXt", b"Comment\0made by make_png_suite"))
    chunks.append(chunk(b"IEND", b""))
    with open(os.path.join(outdir, name + ".png"), "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + b"".join(chunks))

    def high(v):
        return v >> 8 if depth == 16 else v

    expected = bytearray()
    for row in samples:
        for px in row:
            if ctype == 3:
                r, g, b = palette[px[0]]
                a = alphas[px[0]] if px[0] < len(alphas) else 255
            elif ctype in (0, 4):
                grey = high(px[0]) if depth >= 8 else px[0] * (255 // ((1 << depth) - 1))
                r = g = b = grey
                a = high(px[1]) if ctype == 4 else 255
                if key is not None and (high(px[0]) == high(key[0]) if depth == 16 else px[0] == key[0]):
                    r = g = b = a = 0
            else:
                r, g, b = (high(v) for v in px[:3])
                a = high(px[3]) if ctype == 6 else 255
                if key is not None and [high(v) for v in px[:3]] == [high(v) for v in key]:
                    a = 0
            expected += bytes((r, g, b, a))
    with open(os.path.join(outdir, name + ".rgba"), "wb") as f:
        f.write(bytes(expected))


def main():
    outdir = sys.argv[1]
    kinds = [(0, d) for d in (1, 2, 4, 8, 16)] + [(2, 8), (2, 16), (4, 8), (4, 16), (6, 8), (6, 16)] + [(3, d) for d in (1, 2, 4, 8)]
    for ctype, depth in kinds:
        for interlace in (0, 1):
            make("t%d_d%d_i%d" % (ctype, depth, interlace), ctype, depth, interlace, outdir, idat_pieces=1 + interlace * 3)
            if ctype in (0, 2, 3):
                make("t%d_d%d_i%d_trns" % (ctype, depth, interlace), ctype, depth, interlace, outdir, trns=True)
    make("t3_d8_i0_short_palette", 3, 8, 0, outdir, palette_size=40)


if __name__ == "__main__":
    main()
