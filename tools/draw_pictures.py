#!/usr/bin/env python3
"""Draws the program's pictures as PNG files: the icon, the three tool-button glyphs and
the About picture. Run it from the repository root; it writes into src/gui/pictures/. The
desktop launcher's icon is data/icons/hicolor/scalable/apps/*.svg, rendered at build time."""
import struct
import zlib
from pathlib import Path

OUT = Path("src/gui/pictures")

# A 5 x 7 upper-case font, enough for the words we letter.
FONT = {
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "B": ["11110", "10001", "10001", "11110", "10001", "10001", "11110"],
    "C": ["01110", "10001", "10000", "10000", "10000", "10001", "01110"],
    "E": ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    "H": ["10001", "10001", "10001", "11111", "10001", "10001", "10001"],
    "I": ["111", "010", "010", "010", "010", "010", "111"],
    "L": ["10000", "10000", "10000", "10000", "10000", "10000", "11111"],
    "M": ["10001", "11011", "10101", "10101", "10001", "10001", "10001"],
    "N": ["10001", "11001", "10101", "10011", "10001", "10001", "10001"],
    "Q": ["01110", "10001", "10001", "10001", "10101", "10010", "01101"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "T": ["11111", "00100", "00100", "00100", "00100", "00100", "00100"],
    "U": ["10001", "10001", "10001", "10001", "10001", "10001", "01110"],
    "X": ["10001", "10001", "01010", "00100", "01010", "10001", "10001"],
    "8": ["01110", "10001", "10001", "01110", "10001", "10001", "01110"],
    "9": ["01110", "10001", "10001", "01111", "00001", "00010", "01100"],
}
# A 3 x 5 font for the tiny letters under the folders.
SMALL = {
    "B": ["110", "101", "110", "101", "110"],
    "I": ["111", "010", "010", "010", "111"],
    "N": ["101", "111", "111", "111", "101"],
    "H": ["101", "101", "111", "101", "101"],
    "E": ["111", "100", "110", "100", "111"],
    "X": ["101", "101", "010", "101", "101"],
}


class Canvas:
    def __init__(self, w, h, ground):
        self.w, self.h = w, h
        self.px = [[ground] * w for _ in range(h)]

    def set(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def rect(self, x0, y0, x1, y1, c):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.set(x, y, c)

    def text(self, x, y, word, font, c, scale=1, gap=1):
        for ch in word:
            rows = font[ch]
            for r, row in enumerate(rows):
                for col, bit in enumerate(row):
                    if bit == "1":
                        self.rect(x + col * scale, y + r * scale,
                                  x + col * scale + scale - 1, y + r * scale + scale - 1, c)
            x += (len(rows[0]) + gap) * scale
        return x

    def png(self, path):
        raw = b"".join(b"\0" + bytes(v for p in row for v in p) for row in self.px)

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

        data = (b"\x89PNG\r\n\x1a\n"
                + chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
        path.write_bytes(data)


def text_width(word, font, scale=1, gap=1):
    return (sum(len(font[ch][0]) for ch in word) + gap * (len(word) - 1)) * scale


GREY = (192, 192, 192)
BLACK = (0, 0, 0)
WHITE = (255, 255, 255)
YELLOW = (255, 255, 0)
DARK_YELLOW = (128, 128, 0)
NAVY = (0, 0, 128)
CYAN = (0, 255, 255)
TEAL = (0, 160, 160)


def folder(word):
    c = Canvas(22, 20, GREY)
    # back of the folder with its tab
    c.rect(3, 1, 7, 1, BLACK)
    c.rect(2, 2, 2, 11, BLACK)
    c.rect(8, 2, 14, 2, BLACK)
    c.rect(3, 2, 7, 2, YELLOW)
    c.rect(3, 3, 14, 11, YELLOW)
    c.rect(15, 3, 15, 5, BLACK)
    # the front flap, tilted open
    for i, y in enumerate(range(6, 12)):
        c.rect(5 - i // 2, y, 18 - i // 2, y, DARK_YELLOW if y == 6 else YELLOW)
        c.set(4 - i // 2, y, BLACK)
        c.set(19 - i // 2, y, BLACK)
    c.rect(2, 12, 16, 12, BLACK)
    c.rect(4, 6, 19, 6, BLACK)
    x = (22 - text_width(word, SMALL)) // 2
    c.text(x, 14, word, SMALL, NAVY)
    return c


def diskette():
    c = Canvas(22, 20, GREY)
    c.rect(3, 1, 18, 18, BLACK)
    c.rect(4, 2, 17, 17, NAVY)
    c.rect(7, 2, 15, 7, (224, 224, 224))  # shutter
    c.rect(12, 3, 13, 6, NAVY)
    c.rect(6, 10, 15, 17, WHITE)  # label
    for y in (12, 14, 16):
        c.rect(7, y, 14, y, (128, 128, 128))
    return c


def icon(size=32):
    """The window's icon at 32 pixels; larger and smaller sizes scale its frame and letters."""
    c = Canvas(size, size, CYAN)
    edge = max(1, size // 32)
    c.rect(0, 0, size - 1, edge - 1, BLACK)
    c.rect(0, size - edge, size - 1, size - 1, BLACK)
    c.rect(0, 0, edge - 1, size - 1, BLACK)
    c.rect(size - edge, 0, size - 1, size - 1, BLACK)
    scale = max(1, size // 16)
    c.text((size - text_width("AT", FONT, scale)) // 2, 3 * size // 32, "AT", FONT, BLACK, scale)
    c.text((size - text_width("89", FONT, scale)) // 2, 17 * size // 32, "89", FONT, BLACK, scale)
    return c




def about():
    c = Canvas(140, 42, TEAL)
    word = "QUILLMAR"
    c.text((140 - text_width(word, FONT, 3)) // 2, (42 - 21) // 2, word, FONT, BLACK, 3)
    return c


if __name__ == "__main__":
    OUT.mkdir(parents=True, exist_ok=True)
    folder("BIN").png(OUT / "open-bin.png")
    folder("HEX").png(OUT / "open-hex.png")
    diskette().png(OUT / "save.png")
    icon().png(OUT / "icon.png")
    about().png(OUT / "about.png")
