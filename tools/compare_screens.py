#!/usr/bin/env python3
"""Compares two folders of screenshots pixel by pixel, forgiving anti-aliasing only.

    tools/compare_screens.py BEFORE_DIR AFTER_DIR [--tolerance N]

A pixel differs when one of its channels moves by more than the tolerance (default 8). A
difference is forgiven when the pixel lies on an edge: some neighbour of it, in the picture
before, is itself far from it in colour. Prints one line per picture and exits 1 when a picture
is missing, changes size or has differences off the edges.

Pure Python (zlib for the inflate), so it runs wherever the screenshots are taken.
"""
import pathlib
import struct
import sys
import zlib


def read_png(path):
    """Returns (width, height, rows of RGB bytes) of an 8-bit RGB or RGBA PNG."""
    data = path.read_bytes()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG")
    pos, chunks, header = 8, [], None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            chunks.append(body)
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        raise ValueError(f"{path}: only 8-bit RGB/RGBA, not interlaced")
    channels = 3 if colour == 2 else 4
    raw = zlib.decompress(b"".join(chunks))
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append(line if channels == 3 else bytearray(b for i, b in enumerate(line) if i % 4 != 3))
        previous = line
    return width, height, rows


def compare(before, after, tolerance):
    """Returns (pixels that differ, those of them off the edges)."""
    w, h, a = before
    _, _, b = after
    differ = off_edge = 0
    for y in range(h):
        ra, rb = a[y], b[y]
        for x in range(w):
            i = 3 * x
            if max(abs(ra[i + k] - rb[i + k]) for k in range(3)) <= tolerance:
                continue
            differ += 1
            edge = False
            for ny in (y - 1, y, y + 1):
                for nx in (x - 1, x, x + 1):
                    if 0 <= ny < h and 0 <= nx < w and (nx, ny) != (x, y):
                        j = 3 * nx
                        if max(abs(a[ny][j + k] - ra[i + k]) for k in range(3)) > 2 * tolerance:
                            edge = True
            if not edge:
                off_edge += 1
    return differ, off_edge


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    tolerance = 8
    if "--tolerance" in sys.argv:
        tolerance = int(sys.argv[sys.argv.index("--tolerance") + 1])
        args.remove(str(tolerance))
    if len(args) != 2:
        print(__doc__.strip())
        return 2
    before_dir, after_dir = map(pathlib.Path, args)
    failed = 0
    for path in sorted(before_dir.glob("*.png")):
        other = after_dir / path.name
        if not other.exists():
            print(f"{path.name}: missing after")
            failed += 1
            continue
        before, after = read_png(path), read_png(other)
        if before[:2] != after[:2]:
            print(f"{path.name}: size {before[:2]} became {after[:2]}")
            failed += 1
            continue
        differ, off_edge = compare(before, after, tolerance)
        verdict = "same" if differ == 0 else "edges only" if off_edge == 0 else "DIFFERENT"
        print(f"{path.name}: {differ} pixels beyond {tolerance}, {off_edge} off the edges: {verdict}")
        failed += off_edge > 0
    print(f"compare_screens: {failed} pictures differ beyond anti-aliasing")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
