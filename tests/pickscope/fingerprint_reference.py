#!/usr/bin/env python3
"""Independent model of the portrait fingerprint, used once to work out the
expected values in fingerprint_test.cpp. It shares no code with the scanner:
single-precision steps are emulated by rounding every intermediate result to
float32, integers are Python integers.

Run: python3 tests/pickscope/fingerprint_reference.py
"""
import math
import struct


def f32(x):
    return struct.unpack("f", struct.pack("f", x))[0]


def pattern(w, h, transparent):
    """The test picture; fingerprint_test.cpp draws the same one."""
    pixels = []
    for y in range(h):
        row = []
        for x in range(w):
            r = (x * 29 + y * 13) % 256
            g = (x * y) % 256
            b = (255 * x) // w
            a = 255
            if transparent:
                if (4 * x < w and 2 * y < h) or (x + 2 * y) % 5 == 0:
                    a = 0
                elif (x * 3 + y) % 7 == 0:
                    a = 128
            row.append((r, g, b, a))
        pixels.append(row)
    return pixels


def block_hash(pixels):
    h = len(pixels)
    w = len(pixels[0])
    value = [[765 if a == 0 else r + g + b for (r, g, b, a) in row] for row in pixels]
    sums = [0] * 64
    if w % 8 == 0 and h % 8 == 0:
        bw, bh = w // 8, h // 8
        for y in range(h):
            for x in range(w):
                sums[(y // bh) * 8 + x // bw] += value[y][x]
        threshold = (765 * bw * bh) >> 1
    else:
        bw, bh = f32(w / 8), f32(h / 8)
        for y in range(h):
            for x in range(w):
                col = math.floor(f32(x / bw))
                row = math.floor(f32(y / bh))
                # Integer sums: single-precision sums of these sizes are exact.
                sums[row * 8 + col] += value[y][x]
        threshold = f32(f32(f32(bw * bh) * 765) * 0.5)
    bits = []
    for band in (0, 32):
        values = sums[band:band + 32]
        median = sorted(values)[16]
        for s in values:
            bits.append(1 if s > median or (s == median and median > threshold) else 0)
    out = bytearray(8)
    for i, bit in enumerate(bits):
        out[i // 8] |= bit << (i % 8)
    return bytes(out)


def lanczos3(t):
    def sinc(x):
        if x == 0:
            return 1.0
        a = f32(x * f32(math.pi))
        return f32(f32(math.sin(a)) / a)
    return f32(sinc(t) * sinc(f32(t / 3))) if abs(t) < 3 else 0.0


def taps(a, b, i):
    s = f32(a / b)
    f = max(1.0, s)
    r = f32(3 * f)
    c = f32((i + 0.5) * s)
    first = min(max(math.floor(f32(c - r)), 0), a - 1)
    end = min(max(math.ceil(f32(c + r)), first + 1), a)
    weights = []
    total = 0.0
    for j in range(first, end):
        wgt = lanczos3(f32(f32(j - f32(c - 0.5)) / f))
        weights.append(wgt)
        total = f32(total + wgt)
    return first, [f32(wgt / total) for wgt in weights]


def round_half_away(v):
    return math.floor(v + 0.5) if v >= 0 else -math.floor(-v + 0.5)


def resample(pixels, nw, nh):
    h = len(pixels)
    w = len(pixels[0])
    vertical = []
    for y in range(nh):
        first, weights = taps(h, nh, y)
        row = []
        for x in range(w):
            acc = [0.0] * 4
            for k, wgt in enumerate(weights):
                p = pixels[first + k][x]
                acc = [f32(acc[c] + f32(p[c] * wgt)) for c in range(4)]
            row.append(acc)
        vertical.append(row)
    out = [[None] * nw for _ in range(nh)]
    for x in range(nw):
        first, weights = taps(w, nw, x)
        for y in range(nh):
            acc = [0.0] * 4
            for k, wgt in enumerate(weights):
                p = vertical[y][first + k]
                acc = [f32(acc[c] + f32(p[c] * wgt)) for c in range(4)]
            out[y][x] = tuple(round_half_away(min(max(v, 0.0), 255.0)) for v in acc)
    return out


def strip_colors(pixels, n=8):
    h = len(pixels)
    w = len(pixels[0])
    if (w, h) != (8, 8):
        ratio = min(8 / w, 8 / h)
        nw = max(1, round_half_away(w * ratio))
        nh = max(1, round_half_away(h * ratio))
        pixels = resample(pixels, nw, nh)
    h = len(pixels)
    w = len(pixels[0])
    sw = w // n
    result = []
    for strip in range(n):
        cols = [x for x in range(w) if min(n - 1, x // sw) == strip]
        for c in range(3):
            total = sum(pixels[y][x][c] for y in range(h) for x in cols)
            result.append(total // (sw * h))
    return result


SIZES = [(112, 78), (67, 42), (55, 41), (50, 38), (40, 25), (60, 38), (53, 38), (53, 36),
         (55, 39), (74, 47), (63, 45), (40, 30), (48, 31), (64, 40), (8, 8)]

if __name__ == "__main__":
    for transparent in (False, True):
        for w, h in SIZES:
            picture = pattern(w, h, transparent)
            hash_bytes = block_hash(picture)
            colors = strip_colors(picture)
            print(f"{{{w}, {h}, {'true' if transparent else 'false'}, "
                  f"{{{', '.join(f'0x{b:02X}' for b in hash_bytes)}}},\n "
                  f"{{{', '.join(map(str, colors))}}}}},")
