#!/usr/bin/env python3
"""Draws the four placemark icons of misure.kml into data/app: 1.png .. 4.png, the S/N classes from
the best (above 35 dB) to the worst (below 15 dB). Each is a 32 x 32 RGBA picture of a round marker:
a disc in the class colour with a darker rim and a small white highlight, on a transparent ground,
its edge smoothed by sampling every pixel 4 x 4 times. Uses only the standard library."""
import os
import struct
import zlib

SIZE = 32
# Class colours (red, green, blue): green, yellow-green, orange, red.
COLOURS = [(0, 170, 60), (160, 200, 0), (255, 150, 0), (220, 30, 30)]


def png(width, height, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    raw = b"".join(b"\x00" + bytes(row) for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def marker(colour):
    c = SIZE / 2
    radius, rim = 13.5, 2.0
    rows = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            cover = rim_cover = light = 0
            for sy in range(4):
                for sx in range(4):
                    px, py = x + (sx + 0.5) / 4, y + (sy + 0.5) / 4
                    d = ((px - c) ** 2 + (py - c) ** 2) ** 0.5
                    if d <= radius:
                        cover += 1
                        if d > radius - rim:
                            rim_cover += 1
                        elif ((px - c + 4) ** 2 + (py - c + 4) ** 2) ** 0.5 <= 3.5:
                            light += 1
            if cover == 0:
                row += [0, 0, 0, 0]
                continue
            inner = cover - rim_cover - light
            rgb = [(inner * v + rim_cover * v * 0.55 + light * 255) / cover for v in colour]
            row += [int(round(v)) for v in rgb] + [int(round(255 * cover / 16))]
        rows.append(row)
    return png(SIZE, SIZE, rows)


if __name__ == "__main__":
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "app")
    for i, colour in enumerate(COLOURS, start=1):
        with open(os.path.join(folder, f"{i}.png"), "wb") as f:
            f.write(marker(colour))
