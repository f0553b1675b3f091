#!/usr/bin/env python3
"""Draws the game's pictures and writes their sprite and animation files.

    python3 tools/art/make_art.py [--tarn-crop PATH] [--content DIR]

Writes into content/: Map/Tile.png, Image/Card01.png to Card12.png, Character/Character.png and
the menu icons desktop/olvane-<size>.png, then runs tarn-crop (built with the project, in the
build's run/ folder) to cut them into Map/Tile.spr, Image/Template.spr and
Character/Character.ani. The pictures are drawn from code with fixed seeds, so running it again
gives the same files.
"""

import argparse
import os
import subprocess
import sys

import cards
import character
import icon
import tiles
from canvas import MAGENTA

HERE = os.path.dirname(os.path.abspath(__file__))
REPOSITORY = os.path.dirname(os.path.dirname(HERE))

# (file under content/, format, texture, x, y, width, height, cut width, cut height, frame step)
SPRITE_FILES = [
    # Eight layers of four 32 x 32 tiles; the map paints layer 6, frame 2 (grass).
    ("Map/Tile.spr", "spr", "Tile.png", 0, 0, 128, 256, 32, 32, 1),
    # Layer 0: the card normal and highlighted. Loaded with a card picture's name as the
    # texture override, so Card01.png only serves when the file is shown on its own.
    ("Image/Template.spr", "spr", "Card01.png", 0, 0, 72, 48, 36, 48, 1),
    # Layers 0 to 3 walk down, left, right and up; a picture every 8 game frames.
    ("Character/Character.ani", "ani", "Character.png", 0, 0, 160, 192, 32, 48, 8),
]


def ansi_path(path):
    """A path as the game's tools spell it: backslashes."""
    return os.path.abspath(path).replace("/", "\\")


def draw_pictures(content):
    os.makedirs(os.path.join(content, "Map"), exist_ok=True)
    os.makedirs(os.path.join(content, "Image"), exist_ok=True)
    os.makedirs(os.path.join(content, "Character"), exist_ok=True)
    tiles.sheet().save(os.path.join(content, "Map", "Tile.png"))
    for number, picture in enumerate(cards.sheets(), start=1):
        picture.save(os.path.join(content, "Image", "Card%02d.png" % number))
    character.sheet().save(os.path.join(content, "Character", "Character.png"))
    os.makedirs(os.path.join(content, "desktop"), exist_ok=True)
    for size, picture in icon.icons():
        picture.save(os.path.join(content, "desktop", "olvane-%d.png" % size), transparent=MAGENTA)
    pngs = [os.path.join(content, "desktop", "olvane-%d.png" % size) for size in icon.SIZES]
    with open(os.path.join(content, "desktop", "olvane.ico"), "wb") as f:
        f.write(icon.windows_icon(pngs))


def cut_sprites(content, tarn_crop):
    for name, kind, texture, x, y, width, height, cut_w, cut_h, step in SPRITE_FILES:
        arguments = [tarn_crop, "/FORMAT:" + kind, "/FILE:" + ansi_path(os.path.join(content, name)),
                     "/TEXTURE:" + texture, "/X:%d" % x, "/Y:%d" % y, "/WIDTH:%d" % width,
                     "/HEIGHT:%d" % height, "/CUT_WIDTH:%d" % cut_w, "/CUT_HEIGHT:%d" % cut_h,
                     "/FRAME:%d" % step, "/DIRECTION:H"]
        subprocess.run(arguments, check=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--tarn-crop", default=os.path.join(REPOSITORY, "build", "run", "tarn-crop"),
                        help="the tarn-crop program (default: build/run/tarn-crop)")
    parser.add_argument("--content", default=os.path.join(REPOSITORY, "content"),
                        help="the content folder to write into (default: content/)")
    parser.add_argument("--pictures-only", action="store_true", help="draw the pictures, do not run tarn-crop")
    options = parser.parse_args()
    options.tarn_crop = os.path.abspath(options.tarn_crop)
    draw_pictures(options.content)
    if not options.pictures_only:
        if not os.path.exists(options.tarn_crop):
            sys.exit("tarn-crop not found at %s: build it (cmake --build build --target tarn-crop) "
                     "or give --tarn-crop" % options.tarn_crop)
        cut_sprites(options.content, options.tarn_crop)


if __name__ == "__main__":
    main()
