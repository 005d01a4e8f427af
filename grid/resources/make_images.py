#!/usr/bin/env python3
"""Draws the grid's bitmap and cursor resources as PNG files beside this script.

Run it again after changing a picture; the output is reproducible. Each picture is a list of text
rows, one character per pixel, with a palette per picture.
"""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))

WHITE = (255, 255, 255, 255)
BLACK = (0, 0, 0, 255)
TEAL = (0, 128, 128, 255)  # the transparent colour of the wide arrow
MAGENTA = (255, 0, 255, 255)  # the transparent colour of the sort markers
GREY = (128, 128, 128, 255)
CLEAR = (0, 0, 0, 0)


def png(rows, palette, texts=()):
    height, width = len(rows), len(rows[0])
    assert all(len(r) == width for r in rows), rows
    raw = b"".join(b"\0" + b"".join(bytes(palette[c]) for c in r) for r in rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    out = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    for key, value in texts:
        out += chunk(b"tEXt", key.encode() + b"\0" + value.encode())
    return out + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


INDICATOR = {".": WHITE, "#": BLACK}
IMAGES = {
    # indicator images, 6 x 11, white transparent
    "dbgarroweh": (INDICATOR, [
        "......", "......", "#.....", "##....", "###...", "####..",
        "###...", "##....", "#.....", "......", "......"]),
    "dbediteh": (INDICATOR, [
        "......", "##.##.", "..#...", "..#...", "..#...", "..#...",
        "..#...", "..#...", "..#...", "##.##.", "......"]),
    "dbinserteh": (INDICATOR, [
        "......", "......", "......", "#.#.#.", ".###..", "#####.",
        ".###..", "#.#.#.", "......", "......", "......"]),
    "dbmultidoteh": (INDICATOR, [
        "......", "......", "......", "......", ".##...", "####..",
        "####..", ".##...", "......", "......", "......"]),
    "dbmultiarroweh": (INDICATOR, [
        "#.....", "##....", "###...", "####..", "###...", "##....",
        "#.....", "......", ".##...", ".##...", "......"]),
    # the wide arrow, 6 x 11, teal transparent
    "dbgarrowehw": ({"t": TEAL, "#": BLACK}, [
        "tttttt", "tttttt", "##tttt", "###ttt", "####tt", "#####t",
        "####tt", "###ttt", "##tttt", "tttttt", "tttttt"]),
    # sort markers, 10 x 9, magenta transparent
    "dbsmdowneh": ({"m": MAGENTA, "#": GREY, "w": WHITE}, [
        "mmmmmmmmmm", "mmmmmmmmmm", "m########m", "mm#####wmm", "mm#####wmm",
        "mmm###wmmm", "mmm###wmmm", "mmmm#wmmmm", "mmmmmmmmmm"]),
    "dbsmupeh": ({"m": MAGENTA, "#": GREY, "w": WHITE}, [
        "mmmmmmmmmm", "mmmm#wmmmm", "mmm###wmmm", "mmm###wmmm", "mm#####wmm",
        "mm#####wmm", "m#wwwwwwwm", "mmmmmmmmmm", "mmmmmmmmmm"]),
}


def cursor(arrow, hot_x, hot_y):
    """A 32 x 32 cursor: Arrow (rows of '#' black, 'o' white outline) in its top-left corner."""
    rows = [r.ljust(32, ".") for r in arrow] + ["." * 32] * (32 - len(arrow))
    return {".": CLEAR, "#": BLACK, "o": WHITE}, rows, (("HotSpotX", str(hot_x)), ("HotSpotY", str(hot_y)))


DOWN = ["..oooooo..", "..o####o..", "..o####o..", "..o####o..", "..o####o..", "..o####o..",
        "ooo####ooo", ".o######o.", "..o####o..", "...o##o...", "....oo...."]
RIGHT = ["......o....", "......oo...", "oooooo#o#..", "o#########o", "o##########",
         "o#########o", "oooooo#o#..", "......oo...", "......o...."]
LEFT = [r[::-1] for r in RIGHT]
# the print preview's page: a magnifier (its normal cursor) and a hand (while dragging)
MAGNIFIER = ["...oooo.....", "..o####o....", ".o#oooo#o...", "o#o....o#o..", "o#o....o#o..",
             "o#o....o#o..", "o#o....o#o..", ".o#oooo#o...", "..o#####o...", "...oooo###o.",
             "........o###o", ".........o##o", "..........oo."]
HAND = ["....oo......", "...o##o.....", "...o##o.....", "...o##ooo...", "...o##o##ooo.",
        ".oo##o##o##o", "o##o#######o", "o##########o", ".o#########o", "..o#######o.",
        "...o######o.", "....o#####o.", "....ooooooo."]
CURSORS = {
    "magnifiereh": cursor(MAGNIFIER, 4, 4),
    "handeh": cursor(HAND, 6, 6),
    "downcureh": cursor(DOWN, 4, 10),
    "rightcureh": cursor(RIGHT, 10, 4),
    "leftcureh": cursor(LEFT, 0, 4),
}


def main():
    for name, (palette, rows) in IMAGES.items():
        with open(os.path.join(HERE, name + ".png"), "wb") as f:
            f.write(png(rows, palette))
    for name, (palette, rows, texts) in CURSORS.items():
        with open(os.path.join(HERE, name + ".png"), "wb") as f:
            f.write(png(rows, palette, texts))


if __name__ == "__main__":
    main()
