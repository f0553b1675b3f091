"""Draws hello-tarn's pictures and sounds (standard library only, fixed shapes):

- files/Star.png: a star turning in 4 cells of 48 x 48, one row (cut into Star.ani by tarn-crop)
- files/Button.png: a 160 x 40 button, normal and lit side by side (cut into Button.spr)
- files/Hover.wav, files/Click.wav: a short rising blip and a click

Run from anywhere: python3 examples/hello-tarn/art/draw.py. Both the script and its output are
committed; run it again after a change and commit what it draws.
"""

import math
import os
import struct
import sys
import wave

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "tools", "art"))
from canvas import MAGENTA, Canvas, shade  # noqa: E402

FILES = os.path.join(HERE, "..", "files")
GOLD = (250, 196, 40)
BLUE = (56, 104, 200)
INK = (30, 30, 44)


def star_points(cx, cy, outer, inner, turn):
    points = []
    for i in range(10):
        radius = outer if i % 2 == 0 else inner
        angle = turn + i * math.pi / 5 - math.pi / 2
        points.append((cx + radius * math.cos(angle), cy + radius * math.sin(angle)))
    return points


def star_sheet():
    sheet = Canvas(4 * 48, 48, MAGENTA)
    for cell in range(4):
        turn = cell * (2 * math.pi / 5) / 4
        sheet.polygon(star_points(cell * 48 + 24, 24, 22, 9, turn), GOLD)
        sheet.polygon(star_points(cell * 48 + 24, 24, 12, 5, turn), shade(GOLD, 0.3))
    return sheet


def button_sheet():
    sheet = Canvas(2 * 160, 40, MAGENTA)
    for cell, color in enumerate((BLUE, shade(BLUE, 0.35))):
        x0 = cell * 160
        sheet.rounded_rect(x0 + 1, 1, x0 + 159, 39, 10, INK)
        sheet.rounded_rect(x0 + 3, 3, x0 + 157, 37, 8, color)
    return sheet


def write_wave(path, notes, rate=22050):
    frames = bytearray()
    for frequency, seconds in notes:
        count = int(rate * seconds)
        for i in range(count):
            fade = 1.0 - i / count
            sample = int(9000 * fade * math.sin(2 * math.pi * frequency * i / rate))
            frames += struct.pack("<h", sample)
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(rate)
        out.writeframes(bytes(frames))


def main():
    os.makedirs(FILES, exist_ok=True)
    star_sheet().save(os.path.join(FILES, "Star.png"))
    button_sheet().save(os.path.join(FILES, "Button.png"))
    write_wave(os.path.join(FILES, "Hover.wav"), [(660, 0.05), (880, 0.05)])
    write_wave(os.path.join(FILES, "Click.wav"), [(220, 0.04)])


if __name__ == "__main__":
    main()
