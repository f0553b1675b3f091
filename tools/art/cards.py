"""The character cards: one picture per row of the Image table, each 72 x 48 holding the card
twice, 36 x 48 normal on the left and highlighted (golden frame, brighter, rays) on the right.
The setting screen puts a card at the left of its stats line (x 38) with a line every 52 pixels,
so a card is drawn at 120 x 160 and shrunk to that size. Corners outside the rounded card are
magenta, the colour key, so they show as transparent.
"""

import math

from canvas import MAGENTA, Canvas, mix, shade

WIDTH = 120  # drawn
HEIGHT = 160
CARD_WIDTH = 36  # shown
CARD_HEIGHT = 48
GOLD = (236, 190, 70)
INK = (34, 28, 36)
STEEL = (206, 212, 222)
WOOD = (140, 92, 50)
CUT_OUT = (0, 0, 0)  # painted where a shape is cut out of another


# -- emblems, drawn about the centre (cx, cy) ---------------------------------------------------

def sword(c, cx, cy):
    c.polygon([(cx - 4, cy + 10), (cx - 4, cy - 30), (cx, cy - 38), (cx + 4, cy - 30), (cx + 4, cy + 10)], STEEL)
    c.line(cx, cy - 32, cx, cy + 8, shade(STEEL, -0.25), 1.5)
    c.rect(cx - 16, cy + 10, cx + 17, cy + 15, GOLD)
    c.rect(cx - 3, cy + 15, cx + 4, cy + 30, WOOD)
    c.ellipse(cx + 0.5, cy + 33, 5, 5, GOLD)


def star(c, cx, cy, radius, color, inner=0.45, points=5, turn=-math.pi / 2):
    corners = []
    for i in range(points * 2):
        r = radius if i % 2 == 0 else radius * inner
        a = turn + i * math.pi / points
        corners.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    c.polygon(corners, color)


def staff(c, cx, cy):
    c.line(cx - 14, cy + 36, cx + 8, cy - 16, WOOD, 5)
    star(c, cx + 12, cy - 24, 17, (250, 232, 120))
    star(c, cx + 12, cy - 24, 8, (255, 255, 226))
    for sx, sy in ((-20, -30), (24, 4), (-10, -8)):
        star(c, cx + sx, cy + sy, 4, (220, 230, 255), 0.4, 4)


def bow(c, cx, cy):
    for t in range(0, 61):
        a = -math.pi / 2.6 + t / 60 * (2 * math.pi / 2.6)
        c.ellipse(cx - 10 + 30 * math.cos(a), cy + 34 * math.sin(a), 2.6, 2.6, WOOD)
    top = (cx - 10 + 30 * math.cos(-math.pi / 2.6), cy + 34 * math.sin(-math.pi / 2.6))
    bottom = (top[0], cy - (top[1] - cy))
    c.line(top[0], top[1], bottom[0], bottom[1], (236, 236, 230), 1)
    c.line(cx - 26, cy, cx + 26, cy, STEEL, 2)
    c.polygon([(cx + 30, cy), (cx + 22, cy - 5), (cx + 22, cy + 5)], STEEL)
    c.polygon([(cx - 26, cy), (cx - 32, cy - 6), (cx - 22, cy - 1)], (220, 70, 60))
    c.polygon([(cx - 26, cy), (cx - 32, cy + 6), (cx - 22, cy + 1)], (220, 70, 60))


def holy(c, cx, cy):
    for i in range(12):
        a = i * math.pi / 6
        c.line(cx, cy, cx + 34 * math.cos(a), cy + 34 * math.sin(a), (252, 236, 160), 3)
    c.ellipse(cx, cy, 20, 20, (252, 226, 120))
    c.rect(cx - 4, cy - 24, cx + 5, cy + 26, (255, 255, 250))
    c.rect(cx - 15, cy - 12, cx + 16, cy - 3, (255, 255, 250))


def dagger(c, cx, cy):
    c.polygon([(cx - 18, cy + 18), (cx + 16, cy - 22), (cx + 22, cy - 28), (cx + 19, cy - 18), (cx - 14, cy + 22)],
              STEEL)
    c.line(cx - 24, cy + 12, cx - 10, cy + 26, GOLD, 4)
    c.line(cx - 21, cy + 25, cx - 29, cy + 33, (70, 40, 70), 5)
    c.ellipse(cx + 2, cy + 16, 16, 8, (30, 24, 40))  # the mask
    c.ellipse(cx - 5, cy + 15, 4, 2.5, (250, 250, 250))
    c.ellipse(cx + 9, cy + 15, 4, 2.5, (250, 250, 250))


def shield(c, cx, cy):
    outline = [(cx - 28, cy - 30), (cx + 28, cy - 30), (cx + 28, cy + 2), (cx, cy + 34), (cx - 28, cy + 2)]
    c.polygon(outline, (200, 204, 214))
    inner = [(cx - 23, cy - 25), (cx + 23, cy - 25), (cx + 23, cy), (cx, cy + 27), (cx - 23, cy)]
    c.polygon(inner, (44, 70, 150))
    c.rect(cx - 4, cy - 25, cx + 4, cy + 27, (236, 236, 240))
    c.rect(cx - 23, cy - 10, cx + 23, cy - 2, (236, 236, 240))


def lute(c, cx, cy):
    c.ellipse(cx - 6, cy + 12, 20, 22, (176, 112, 56))
    c.ellipse(cx - 6, cy + 12, 6, 6, (70, 40, 20))
    c.line(cx + 6, cy - 6, cx + 24, cy - 34, (120, 76, 40), 6)
    c.rect(cx + 20, cy - 40, cx + 30, cy - 32, (90, 56, 28))
    for offset in (-2, 0, 2):
        c.line(cx - 8 + offset, cy + 26, cx + 24 + offset, cy - 36, (240, 236, 210), 0.8)
    c.ellipse(cx + 26, cy + 8, 5, 4, INK)  # a note
    c.line(cx + 30, cy + 8, cx + 30, cy - 12, INK, 2)
    c.line(cx + 30, cy - 12, cx + 36, cy - 6, INK, 2)


def potion(c, cx, cy):
    c.ellipse(cx, cy + 12, 24, 22, (220, 236, 240))
    c.rect(cx - 7, cy - 26, cx + 8, cy - 6, (220, 236, 240))
    c.fill_where(cx - 24, cy, cx + 25, cy + 35,
                 lambda px, py: ((px - cx) / 21) ** 2 + ((py - cy - 12) / 19) ** 2 <= 1 and py > cy + 4,
                 (90, 210, 140))
    c.rect(cx - 9, cy - 32, cx + 10, cy - 25, (150, 100, 60))
    for bx, by, r in ((-6, 16, 3), (5, 22, 2), (8, 10, 2.5)):
        c.ellipse(cx + bx, cy + by, r, r, (190, 250, 210))
    c.line(cx - 14, cy + 4, cx - 16, cy + 18, (255, 255, 255), 2)


def crown(c, cx, cy):
    c.polygon([(cx - 30, cy + 16), (cx - 30, cy - 14), (cx - 16, cy + 2), (cx, cy - 24), (cx + 16, cy + 2),
               (cx + 30, cy - 14), (cx + 30, cy + 16)], GOLD)
    c.rect(cx - 30, cy + 16, cx + 31, cy + 24, shade(GOLD, -0.2))
    for x, color in ((-16, (220, 40, 60)), (0, (60, 120, 230)), (16, (40, 180, 90))):
        c.ellipse(cx + x, cy + 20, 3.5, 3, color)
    for x, y in ((-30, -14), (0, -24), (30, -14)):
        c.ellipse(cx + x, cy + y, 4, 4, (255, 244, 200))


def moon(c, cx, cy):
    c.ellipse(cx, cy, 28, 28, (244, 240, 200))
    c.ellipse(cx + 13, cy - 8, 24, 24, CUT_OUT)  # repainted with the medallion's colour by card()
    for sx, sy, r in ((22, 20, 6), (-26, -26, 4), (26, -30, 3), (-4, 34, 3)):
        star(c, cx + sx, cy + sy, r, (250, 246, 210), 0.4, 4)


def flame(c, cx, cy):
    c.polygon([(cx, cy - 38), (cx + 18, cy - 6), (cx + 22, cy + 16), (cx + 10, cy + 32), (cx - 10, cy + 32),
               (cx - 22, cy + 16), (cx - 16, cy - 8), (cx - 6, cy + 2)], (240, 110, 40))
    c.polygon([(cx + 2, cy - 14), (cx + 12, cy + 8), (cx + 8, cy + 28), (cx - 8, cy + 28), (cx - 12, cy + 12),
               (cx - 4, cy + 8)], (252, 200, 70))
    c.ellipse(cx, cy + 22, 6, 8, (255, 246, 200))


def leaf(c, cx, cy):
    c.fill_where(cx - 30, cy - 34, cx + 30, cy + 34,
                 lambda px, py: abs(px - cx) <= 26 * math.cos((py - cy) / 34 * math.pi / 2) ** 0.8
                 if abs(py - cy) < 34 else False,
                 (90, 176, 70))
    c.line(cx, cy - 30, cx, cy + 40, (52, 110, 40), 2.5)
    for i in range(-2, 3):
        y = cy + i * 10
        c.line(cx, y + 6, cx - 16, y - 4, (52, 110, 40), 1.5)
        c.line(cx, y + 6, cx + 16, y - 4, (52, 110, 40), 1.5)


# Background colour and emblem of each card, in the order of the Image table.
CARDS = [
    ((168, 40, 44), sword),
    ((40, 58, 140), staff),
    ((46, 112, 56), bow),
    ((220, 196, 140), holy),
    ((92, 50, 120), dagger),
    ((120, 130, 150), shield),
    ((206, 110, 40), lute),
    ((30, 120, 126), potion),
    ((110, 40, 110), crown),
    ((24, 30, 70), moon),
    ((90, 24, 24), flame),
    ((116, 92, 52), leaf),
]


def card(background, emblem, highlighted):
    c = Canvas(WIDTH, HEIGHT, MAGENTA)
    frame = GOLD if highlighted else (70, 60, 66)
    c.rounded_rect(0, 0, WIDTH, HEIGHT, 10, INK)
    c.rounded_rect(2, 2, WIDTH - 2, HEIGHT - 2, 8, frame)
    if highlighted:
        c.rounded_rect(4, 4, WIDTH - 4, HEIGHT - 4, 7, shade(GOLD, 0.45))
    top = shade(background, 0.35 if highlighted else 0.15)
    bottom = shade(background, 0.05 if highlighted else -0.3)
    c.rounded_rect(7, 7, WIDTH - 7, HEIGHT - 7, 6, lambda px, py: mix(top, bottom, py / HEIGHT))
    cx, cy = WIDTH / 2, 68
    if highlighted:
        for i in range(16):
            a = i * math.pi / 8 + math.pi / 16
            c.polygon([(cx, cy), (cx + 70 * math.cos(a - 0.08), cy + 70 * math.sin(a - 0.08)),
                       (cx + 70 * math.cos(a + 0.08), cy + 70 * math.sin(a + 0.08))],
                      lambda px, py: mix(shade(top, 0.3), top, min(1, math.hypot(px - cx, py - cy) / 60)))
    c.ellipse(cx, cy, 40, 40, shade(background, 0.25 if highlighted else -0.15))
    c.ellipse(cx, cy, 37, 37, shade(background, 0.45 if highlighted else 0.1))
    emblem(c, cx, cy)
    if emblem is moon:  # the crescent's cut-out takes the medallion's colour
        sky = shade(background, 0.45 if highlighted else 0.1)
        c.fill_where(0, 0, WIDTH, HEIGHT, lambda px, py: c.get(int(px), int(py)) == CUT_OUT, sky)
    # Name plate: a ribbon with three diamonds.
    c.rect(14, 122, WIDTH - 14, 142, shade(frame, -0.15) if not highlighted else GOLD)
    c.rect(16, 124, WIDTH - 16, 140, shade(background, -0.35))
    for x in (WIDTH / 2 - 18, WIDTH / 2, WIDTH / 2 + 18):
        c.polygon([(x, 126), (x + 5, 132), (x, 138), (x - 5, 132)], GOLD if highlighted else (200, 186, 150))
    return c


def sheets():
    """The twelve card pictures, normal and highlighted side by side."""
    out = []
    for background, emblem in CARDS:
        both = Canvas(CARD_WIDTH * 2, CARD_HEIGHT, MAGENTA)
        both.paste(card(background, emblem, False).downscaled(CARD_WIDTH, CARD_HEIGHT), 0, 0)
        both.paste(card(background, emblem, True).downscaled(CARD_WIDTH, CARD_HEIGHT), CARD_WIDTH, 0)
        out.append(both)
    return out
