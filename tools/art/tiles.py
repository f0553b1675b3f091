"""The map's tile sheet: 4 columns x 8 rows of seamless 32 x 32 tiles, one layer per row.

Rows (layers): 0 water (four wave phases), 1 sand, 2 dirt, 3 cobblestone, 4 brick wall,
5 grass with decorations, 6 grass (frame 2 is the map's ground), 7 trees and rocks.
"""

import random

from canvas import Canvas, Noise, mix, shade

TILE = 32
COLUMNS = 4
ROWS = 8

GRASS = (84, 150, 62)
GRASS_DARK = (58, 116, 46)
GRASS_LIGHT = (128, 184, 84)


def grass(rng, base=GRASS, blades=70, patch=0.22):
    """A seamless grass tile: soft light and dark patches, then short blades that wrap around."""
    tile = Canvas(TILE, TILE)
    broad = Noise(rng, TILE, 16)
    fine = Noise(rng, TILE, 4)
    for y in range(TILE):
        for x in range(TILE):
            value = (broad.at(x, y) - 0.5) * patch * 2 + (fine.at(x, y) - 0.5) * 0.12
            tile.set(x, y, shade(base, value))
    for _ in range(blades):
        x, y = rng.randrange(TILE), rng.randrange(TILE)
        height = rng.choice((2, 2, 3))
        lean = rng.choice((-1, 0, 0, 1))
        dark = rng.random() < 0.6
        color = shade(base, -0.28) if dark else shade(base, 0.22)
        for step in range(height):
            tile.set_wrapped(x + (lean if step == height - 1 else 0), y - step, color)
    return tile


def flowers(tile, rng, count, colors):
    for _ in range(count):
        x, y = rng.randrange(TILE), rng.randrange(TILE)
        color = rng.choice(colors)
        for dx, dy in ((0, -1), (-1, 0), (1, 0), (0, 1)):
            tile.set_wrapped(x + dx, y + dy, color)
        tile.set_wrapped(x, y, (250, 220, 90))


def water(rng, phase):
    tile = Canvas(TILE, TILE)
    deep = (46, 96, 168)
    noise = Noise(random.Random(7), TILE, 8)
    for y in range(TILE):
        for x in range(TILE):
            tile.set(x, y, shade(deep, (noise.at(x + phase * 2, y) - 0.5) * 0.3))
    wave_rng = random.Random(11)
    for _ in range(9):
        x, y = wave_rng.randrange(TILE), wave_rng.randrange(TILE)
        length = wave_rng.choice((4, 5, 6))
        for i in range(length):
            crest = (150, 196, 240) if i in (1, length - 2) else (110, 160, 222)
            tile.set_wrapped(x + i + phase * 2, y + (1 if i in (0, length - 1) else 0), crest)
    return tile


def speckled(rng, base, specks, spread=0.18):
    tile = Canvas(TILE, TILE)
    noise = Noise(rng, TILE, 8)
    for y in range(TILE):
        for x in range(TILE):
            tile.set(x, y, shade(base, (noise.at(x, y) - 0.5) * spread * 2))
    for _ in range(specks):
        x, y = rng.randrange(TILE), rng.randrange(TILE)
        tile.set_wrapped(x, y, shade(base, rng.choice((-0.3, -0.2, 0.2))))
    return tile


def sand(rng, variant):
    tile = speckled(rng, (222, 200, 140), 60)
    if variant in (1, 3):  # wind ripples
        for row in range(4, TILE, 9):
            for x in range(TILE):
                tile.set_wrapped(x, row + (x // 6) % 2, (200, 176, 116))
    if variant == 2:  # a shell
        tile.ellipse(16, 16, 3, 2.5, (240, 226, 214))
        tile.set(16, 15, (214, 170, 150))
    return tile


def dirt(rng, variant):
    tile = speckled(rng, (138, 100, 66), 80, 0.14)
    pebbles = (4, 7, 3, 12)[variant]
    for _ in range(pebbles):
        x, y = rng.randrange(1, TILE - 2), rng.randrange(1, TILE - 2)
        tile.rect(x, y, x + 2, y + 2, (160, 150, 138))
        tile.set(x, y, (192, 184, 172))
        tile.set(x + 1, y + 2, (96, 70, 48))
    return tile


def cobblestone(rng, variant):
    """Stones around jittered centres (nearest centre with wrap-around), mortar where two meet."""
    tile = Canvas(TILE, TILE)
    centres = []
    for gy in range(4):
        for gx in range(4):
            centres.append((gx * 8 + 4 + rng.uniform(-2, 2), gy * 8 + 4 + rng.uniform(-2, 2),
                            rng.uniform(-0.12, 0.12)))
    base = (138, 136, 128) if variant != 3 else (124, 130, 116)
    for y in range(TILE):
        for x in range(TILE):
            distances = []
            for cx, cy, tone in centres:
                dx = min(abs(x + 0.5 - cx), TILE - abs(x + 0.5 - cx))
                dy = min(abs(y + 0.5 - cy), TILE - abs(y + 0.5 - cy))
                distances.append((dx * dx + dy * dy, tone))
            distances.sort()
            (d1, tone), (d2, _) = distances[0], distances[1]
            if d2 ** 0.5 - d1 ** 0.5 < 1.1:
                tile.set(x, y, (84, 80, 74))
            else:
                tile.set(x, y, shade(base, tone + (0.1 if d1 < 6 else 0)))
    if variant == 3:  # moss in the joints
        for _ in range(14):
            x, y = rng.randrange(TILE), rng.randrange(TILE)
            if tile.get(x, y) == (84, 80, 74):
                tile.set(x, y, GRASS_DARK)
    return tile


def bricks(rng, variant):
    tile = Canvas(TILE, TILE, (96, 88, 80))
    base = ((156, 72, 52), (146, 84, 60), (120, 118, 112), (156, 72, 52))[variant]
    for row in range(4):
        offset = 0 if row % 2 == 0 else 8
        for col in range(-1, 3):
            x0 = col * 16 + offset
            color = shade(base, rng.uniform(-0.12, 0.1))
            for y in range(row * 8 + 1, row * 8 + 8):
                for x in range(x0 + 1, x0 + 16):
                    tile.set_wrapped(x, y, color)
            for x in range(x0 + 1, x0 + 16):
                tile.set_wrapped(x, row * 8 + 1, shade(color, 0.15))
    if variant == 3:  # a window
        tile.rect(10, 9, 22, 23, (64, 52, 40))
        tile.rect(11, 10, 21, 22, (92, 140, 190))
        tile.rect(15, 10, 17, 22, (64, 52, 40))
        tile.rect(11, 15, 21, 17, (64, 52, 40))
    return tile


def bush(tile):
    tile.ellipse(16, 18, 11, 8, (40, 96, 40))
    tile.ellipse(12, 15, 6, 5, (56, 122, 50))
    tile.ellipse(20, 15, 6, 5, (56, 122, 50))
    tile.ellipse(16, 12, 6, 5, (70, 140, 60))
    for x, y in ((11, 13), (18, 11), (21, 16), (14, 18)):
        tile.set(x, y, (206, 60, 60))


def rock(tile):
    tile.ellipse(16, 21, 11, 3, shade(GRASS, -0.35))
    tile.polygon([(6, 21), (9, 12), (17, 8), (25, 11), (27, 20), (20, 24), (10, 24)], (128, 126, 122))
    tile.polygon([(9, 12), (17, 8), (25, 11), (18, 14)], (168, 166, 160))
    tile.line(17, 14, 15, 20, (96, 94, 90))


def stump(tile):
    tile.ellipse(16, 24, 9, 3, shade(GRASS, -0.35))
    tile.rect(10, 14, 23, 24, (112, 78, 46))
    tile.ellipse(16.5, 14, 6.5, 3, (196, 160, 106))
    tile.ellipse(16.5, 14, 3.5, 1.5, (160, 122, 76))
    tile.line(13, 17, 13, 23, (88, 60, 34))
    tile.line(19, 16, 19, 22, (88, 60, 34))


def tree(tile):
    tile.ellipse(16, 28, 9, 3, shade(GRASS, -0.35))
    tile.rect(14, 18, 19, 29, (110, 74, 42))
    tile.ellipse(16, 12, 12, 10, (38, 100, 42))
    tile.ellipse(12, 10, 6, 5, (58, 128, 54))
    tile.ellipse(20, 13, 6, 5, (50, 116, 48))
    tile.ellipse(15, 6, 5, 3, (80, 150, 66))


def pine(tile):
    tile.ellipse(16, 29, 8, 2.5, shade(GRASS, -0.35))
    tile.rect(15, 24, 18, 30, (100, 66, 38))
    for top, half in ((2, 6), (8, 9), (14, 12)):
        tile.polygon([(16.5, top), (16.5 - half, top + 11), (16.5 + half, top + 11)], (30, 90, 56))
        tile.polygon([(16.5, top), (16.5 - half, top + 11), (16.5, top + 11)], (44, 112, 68))


def signpost(tile):
    tile.ellipse(16, 28, 6, 2, shade(GRASS, -0.35))
    tile.rect(15, 10, 18, 29, (116, 80, 46))
    tile.rect(6, 8, 27, 16, (170, 126, 76))
    tile.polygon([(27, 8), (30, 12), (27, 16)], (170, 126, 76))
    tile.line(9, 12, 24, 12, (110, 76, 42))


def well(tile):
    tile.ellipse(16, 26, 12, 4, shade(GRASS, -0.35))
    tile.ellipse(16, 20, 11, 6, (126, 124, 118))
    tile.ellipse(16, 19, 8, 4, (40, 60, 90))
    tile.rect(5, 20, 28, 24, (126, 124, 118))
    tile.line(6, 22, 27, 22, (96, 94, 90))


def sheet(seed=20261):
    rng = random.Random(seed)
    out = Canvas(TILE * COLUMNS, TILE * ROWS)
    rows = [
        [water(rng, phase) for phase in range(4)],
        [sand(rng, v) for v in range(4)],
        [dirt(rng, v) for v in range(4)],
        [cobblestone(rng, v) for v in range(4)],
        [bricks(rng, v) for v in range(4)],
    ]
    decorated = []
    for draw in (bush, rock, stump, well):
        tile = grass(random.Random(rng.random()))
        draw(tile)
        decorated.append(tile)
    rows.append(decorated)
    plain = grass(random.Random(3), GRASS_LIGHT, blades=40, patch=0.12)
    lush = grass(random.Random(4), GRASS_DARK, blades=90, patch=0.2)
    ground = grass(random.Random(5), blades=80, patch=0.07)
    flowered = grass(random.Random(6))
    flowers(flowered, random.Random(8), 6, [(236, 236, 244), (232, 120, 170), (246, 206, 80)])
    rows.append([plain, lush, ground, flowered])
    standing = []
    for draw in (tree, pine, rock, signpost):
        tile = grass(random.Random(rng.random()))
        draw(tile)
        standing.append(tile)
    rows.append(standing)
    for r, row in enumerate(rows):
        for c, tile in enumerate(row):
            out.paste(tile, c * TILE, r * TILE)
    return out
