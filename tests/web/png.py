"""Reads 8-bit RGB and RGBA PNG files (what the game and Chromium write) and compares two
screenshots coarsely: both are averaged into the same grid of cells, so fonts drawn a little
differently or a scaling off by a pixel do not count, and a missing screen does."""
import struct
import zlib


def read_png(path):
    """(width, height, rows): rows of (r, g, b) tuples."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(path + " is not a PNG file")
    pos, idat, width = 8, b"", 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour not in (2, 6) or interlace:
                raise ValueError("%s: only 8-bit RGB or RGBA, not interlaced" % path)
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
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
        rows.append([tuple(line[x * channels:x * channels + 3]) for x in range(width)])
        previous = line
    return width, height, rows


def cells(path, columns=18, lines=32):
    """The picture as columns x lines average colours."""
    width, height, rows = read_png(path)
    grid = []
    for cy in range(lines):
        y0, y1 = cy * height // lines, (cy + 1) * height // lines
        for cx in range(columns):
            x0, x1 = cx * width // columns, (cx + 1) * width // columns
            total, n = [0, 0, 0], 0
            for y in range(y0, y1, 2):
                for x in range(x0, x1, 2):
                    for c in range(3):
                        total[c] += rows[y][x][c]
                    n += 1
            grid.append(tuple(t / max(n, 1) for t in total))
    return grid


def difference(a, b):
    """Mean absolute difference of two grids, per channel, 0 to 255."""
    return sum(abs(x - y) for p, q in zip(a, b) for x, y in zip(p, q)) / (3 * len(a))


def spread(grid):
    """How much the cells differ from their mean brightness: near 0 for an empty or black page."""
    lum = [sum(p) / 3 for p in grid]
    mean = sum(lum) / len(lum)
    return (sum((v - mean) ** 2 for v in lum) / len(lum)) ** 0.5
