"""The walking hero: 5 columns x 4 rows of 32 x 48 cells on magenta (the colour key).

Rows: walking down, left, right, up (the animation's layers 0 to 3). Columns: stand, left foot
forward, stand, right foot forward, stand. The animation keys them at frames 0, 8, 16, 24 and
32; since every frame up to a key shows that key's picture, the first column is never seen and
the walk shows step, stand, step, stand.
"""

from canvas import MAGENTA, Canvas, shade

CELL_W = 32
CELL_H = 48
COLUMNS = 5

SKIN = (246, 204, 164)
HAIR = (122, 70, 34)
TUNIC = (52, 96, 176)
BELT = (110, 72, 36)
PANTS = (72, 56, 52)
BOOTS = (58, 40, 30)
OUTLINE = (32, 24, 28)
EYE = (36, 30, 40)

STAND, LEFT_STEP, RIGHT_STEP = 0, 1, 2
POSES = [STAND, LEFT_STEP, STAND, RIGHT_STEP, STAND]


def legs_front(c, pose):
    """Legs seen from the front or back: the stepping leg lifts, its knee bends up."""
    for side, x0 in ((LEFT_STEP, 11), (RIGHT_STEP, 17)):
        lift = 2 if pose == side else 0
        c.rect(x0, 34, x0 + 5, 42 - lift, PANTS)
        c.rect(x0, 42 - lift, x0 + 5, 46 - lift, BOOTS)
        c.rect(x0, 42 - lift, x0 + 5, 43 - lift, shade(BOOTS, 0.25))


def arms_front(c, pose):
    swing = {STAND: (0, 0), LEFT_STEP: (2, -1), RIGHT_STEP: (-1, 2)}[pose]
    for x0, drop in ((7, swing[0]), (22, swing[1])):
        c.rect(x0, 22, x0 + 3, 30 + drop, TUNIC)
        c.rect(x0, 30 + drop, x0 + 3, 33 + drop, SKIN)


def body_front(c):
    c.rect(10, 21, 22, 35, TUNIC)
    c.rect(10, 21, 22, 22, shade(TUNIC, 0.25))
    c.rect(10, 31, 22, 33, BELT)
    c.rect(15, 31, 17, 33, (214, 178, 80))


def head(c, facing):
    c.ellipse(16, 13, 7.5, 8, SKIN)
    if facing == "down":
        c.fill_where(8, 4, 25, 12, lambda px, py: ((px - 16) / 8) ** 2 + ((py - 12) / 8) ** 2 <= 1 and py < 10.5,
                     HAIR)
        c.rect(9, 9, 11, 14, HAIR)
        c.rect(22, 9, 24, 14, HAIR)
        c.rect(13, 13, 14, 15, EYE)
        c.rect(18, 13, 19, 15, EYE)
        c.rect(15, 17, 17, 18, shade(SKIN, -0.25))
    elif facing == "up":
        c.ellipse(16, 12.5, 8, 8.5, HAIR)
        c.rect(14, 5, 18, 6, shade(HAIR, 0.25))
    else:  # facing left; the right view is its mirror
        c.fill_where(8, 4, 25, 21, lambda px, py: ((px - 16.5) / 8) ** 2 + ((py - 12) / 8) ** 2 <= 1 and
                     (py < 10 or px > 17), HAIR)
        c.rect(11, 13, 12, 15, EYE)
        c.rect(8, 15, 9, 16, SKIN)  # the nose
        c.rect(18, 12, 20, 15, SKIN)  # the ear
        c.rect(18, 12, 19, 13, shade(SKIN, -0.2))


def side(c, pose):
    """Walking left: legs apart when stepping, the near arm swinging against the legs."""
    spread = 0 if pose == STAND else 4
    lead = 1 if pose == LEFT_STEP else -1
    legs = [(14 - spread, 14), (14 + spread, 14)] if pose != STAND else [(13, 13), (15, 15)]
    for i, (foot, hip) in enumerate(legs):
        color = PANTS if i == (0 if lead > 0 else 1) else shade(PANTS, -0.2)
        c.line(hip + 2, 35, foot + 2, 42, color, 4.2)
        c.rect(foot - 1, 42, foot + 4, 46, BOOTS)
    c.rect(11, 21, 21, 35, TUNIC)
    c.rect(11, 21, 21, 22, shade(TUNIC, 0.25))
    c.rect(11, 31, 21, 33, BELT)
    swing = 0 if pose == STAND else 3 * lead
    c.line(16, 23, 16 + swing, 30, shade(TUNIC, -0.15), 3.5)
    c.ellipse(16 + swing, 31.5, 1.8, 1.8, SKIN)
    head(c, "left")


def cell(direction, pose):
    c = Canvas(CELL_W, CELL_H, MAGENTA)
    if direction in ("down", "up"):
        legs_front(c, pose)
        if direction == "down":
            arms_front(c, pose)
            body_front(c)
        else:
            body_front(c)
            arms_front(c, pose)
            c.rect(10, 31, 22, 33, BELT)
        head(c, direction)
    else:
        side(c, pose)
    c.outline(OUTLINE)
    return c.mirrored() if direction == "right" else c


def sheet():
    out = Canvas(CELL_W * COLUMNS, CELL_H * 4, MAGENTA)
    for row, direction in enumerate(("down", "left", "right", "up")):
        for column, pose in enumerate(POSES):
            out.paste(cell(direction, pose), column * CELL_W, row * CELL_H)
    return out
