#!/usr/bin/env python3
"""Draws the game's icon (packaging/slipangle.png): a car sliding sideways through a smoky arc.

Pure Python (zlib only), so anyone can rerun it: python3 scripts/make-icon.py
"""
import math
import os
import struct
import zlib

SIZE = 256


def clamp01(v):
    return 0.0 if v < 0 else 1.0 if v > 1 else v


def inside_rounded_square(x, y, r):
    # Signed distance to a square of half-size 0.5 with corner radius r, in units of the icon.
    qx, qy = abs(x) - (0.5 - r), abs(y) - (0.5 - r)
    outside = math.hypot(max(qx, 0), max(qy, 0))
    return outside + min(max(qx, qy), 0) - r


def box(x, y, cx, cy, hw, hh, angle):
    c, s = math.cos(angle), math.sin(angle)
    dx, dy = x - cx, y - cy
    u, v = dx * c + dy * s, -dx * s + dy * c
    return max(abs(u) - hw, abs(v) - hh)


def pixel(px, py):
    x = (px + 0.5) / SIZE - 0.5
    y = (py + 0.5) / SIZE - 0.5
    aa = 1.5 / SIZE
    bg = inside_rounded_square(x, y, 0.12)
    alpha = clamp01(0.5 - bg / aa)
    if alpha <= 0:
        return (0, 0, 0, 0)
    # Night-blue background with a faint vertical gradient.
    t = y + 0.5
    col = [18 + 20 * t, 22 + 26 * t, 38 + 40 * t]
    # The drift line: an arc of tyre smoke, orange at its core.
    r = math.hypot(x + 0.05, y - 0.42)
    band = abs(r - 0.5)
    if x < 0.32:
        smoke = clamp01(1 - band / 0.09) * clamp01((x + 0.45) / 0.4)
        core = clamp01(1 - band / 0.025)
        col = [c * (1 - smoke * 0.6) + 220 * smoke * 0.6 for c in col]
        col = [col[0] * (1 - core) + 255 * core, col[1] * (1 - core) + 150 * core, col[2] * (1 - core) + 30 * core]
    # The car, turned across its path: body, cabin, wheels.
    ang = math.radians(-28)
    cx, cy = 0.14, -0.04
    wheels = [(-0.12, 0.1), (0.12, 0.1), (-0.12, -0.1), (0.12, -0.1)]
    c, s = math.cos(ang), math.sin(ang)
    for wx, wy in wheels:
        d = box(x, y, cx + wx * c - wy * s, cy + wx * s + wy * c, 0.05, 0.03, ang - 0.35) - 0.006
        k = clamp01(0.5 - d / aa)
        col = [cc * (1 - k) + 10 * k for cc in col]
    d = box(x, y, cx, cy, 0.2, 0.085, ang) - 0.02
    k = clamp01(0.5 - d / aa)
    col = [col[0] * (1 - k) + 245 * k, col[1] * (1 - k) + 246 * k, col[2] * (1 - k) + 250 * k]
    # Cabin towards the rear, a windscreen ahead of it, tail lights at the back.
    d = box(x, y, cx - 0.03 * c, cy - 0.03 * s, 0.075, 0.065, ang) - 0.01
    k = clamp01(0.5 - d / aa)
    col = [col[0] * (1 - k) + 40 * k, col[1] * (1 - k) + 60 * k, col[2] * (1 - k) + 90 * k]
    d = box(x, y, cx - 0.205 * c, cy - 0.205 * s, 0.008, 0.07, ang)
    k = clamp01(0.5 - d / aa)
    col = [col[0] * (1 - k) + 235 * k, col[1] * (1 - k) + 40 * k, col[2] * (1 - k) + 40 * k]
    return (int(col[0]), int(col[1]), int(col[2]), int(alpha * 255))


def write_png(path, rows):
    raw = b"".join(b"\x00" + bytes(v for p in row for v in p) for row in rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    out = os.path.join(here, "..", "packaging", "slipangle.png")
    # PNG rows run top to bottom; y grows downwards in the drawing too.
    write_png(out, [[pixel(px, py) for px in range(SIZE)] for py in range(SIZE)])
    print("wrote", os.path.normpath(out))
