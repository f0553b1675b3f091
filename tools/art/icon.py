"""The game's icon for the desktop menus: the hero, standing, on a rounded tile of grass.

Drawn once at 256 x 256 (the hero scaled up pixel for pixel, so that it stays pixel art) and
shrunk to the other sizes the icon themes ask for. Magenta marks the corners: it is written as
transparent, since an icon has no colour key.
"""

import struct

from canvas import MAGENTA, Canvas, shade
import character

SIZES = (32, 48, 64, 128, 256)
MASTER = 256
GRASS = (74, 148, 64)
BORDER = (40, 84, 44)


def scaled(picture, factor):
    out = Canvas(picture.width * factor, picture.height * factor, MAGENTA)
    for y in range(out.height):
        for x in range(out.width):
            out.set(x, y, picture.get(x // factor, y // factor))
    return out


def paste_keyed(target, picture, dx, dy):
    """Pastes the picture's non-key pixels only, so the tile shows around the hero."""
    for y in range(picture.height):
        for x in range(picture.width):
            color = picture.get(x, y)
            if color != MAGENTA:
                target.set(dx + x, dy + y, color)


def master():
    c = Canvas(MASTER, MASTER, MAGENTA)
    c.rounded_rect(8, 8, MASTER - 8, MASTER - 8, 40, BORDER)
    c.rounded_rect(18, 18, MASTER - 18, MASTER - 18, 32, GRASS)
    # Light from the top: the upper half of the tile a shade lighter.
    c.fill_where(18, 18, MASTER - 18, MASTER // 2, lambda x, y: c.get(int(x), int(y)) == GRASS, shade(GRASS, 0.15))
    hero = scaled(character.cell("down", character.STAND), 4)  # 128 x 192
    c.ellipse(MASTER // 2, 214, 48, 12, shade(GRASS, -0.3))  # the hero's shadow
    paste_keyed(c, hero, (MASTER - hero.width) // 2, 30)
    return c


def icons():
    """(size, picture) for every size, the largest drawn, the others shrunk from it."""
    big = master()
    return [(size, big if size == MASTER else big.downscaled(size, size)) for size in SIZES]


def windows_icon(png_files):
    """The bytes of a Windows .ico that holds the PNG files as they are (sizes up to 256)."""
    images = []
    for path in png_files:
        with open(path, "rb") as f:
            data = f.read()
        width, height = struct.unpack(">II", data[16:24])  # the PNG's IHDR
        images.append((width, height, data))
    header = struct.pack("<HHH", 0, 1, len(images))
    offset = len(header) + 16 * len(images)
    entries = b""
    for width, height, data in images:
        entries += struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    return header + entries + b"".join(data for _, _, data in images)
