"""A small RGBA canvas with the drawing the art generator needs, and a PNG writer.

Standard library only (zlib for the PNG stream). Shapes are filled by pixel centre, without
anti-aliasing, so edges stay crisp and the colour key (magenta) never mixes into a picture.
"""

import math
import struct
import zlib

MAGENTA = (255, 0, 255)


def clamp(value, low=0, high=255):
    return max(low, min(high, int(round(value))))


def mix(a, b, t):
    """The colour t of the way from a to b."""
    return tuple(clamp(a[i] + (b[i] - a[i]) * t) for i in range(3))


def shade(color, amount):
    """Lighter for a positive amount, darker for a negative one (about -1 to 1)."""
    target = (255, 255, 255) if amount > 0 else (0, 0, 0)
    return mix(color, target, abs(amount))


class Canvas:
    def __init__(self, width, height, fill=(0, 0, 0)):
        self.width = width
        self.height = height
        self.pixels = [fill] * (width * height)

    # -- pixels -------------------------------------------------------------------------------

    def inside(self, x, y):
        return 0 <= x < self.width and 0 <= y < self.height

    def get(self, x, y):
        return self.pixels[y * self.width + x]

    def set(self, x, y, color):
        if self.inside(x, y):
            self.pixels[y * self.width + x] = tuple(color[:3])

    def set_wrapped(self, x, y, color):
        """Sets a pixel with the coordinates taken modulo the size (seamless tiles)."""
        self.pixels[(y % self.height) * self.width + (x % self.width)] = tuple(color[:3])

    def blend(self, x, y, color, alpha):
        if self.inside(x, y):
            self.set(x, y, mix(self.get(x, y), color, alpha))

    # -- shapes -------------------------------------------------------------------------------

    def rect(self, x0, y0, x1, y1, color):
        """Fills x0 <= x < x1, y0 <= y < y1 (coordinates rounded down)."""
        x0, y0, x1, y1 = (int(math.floor(v)) for v in (x0, y0, x1, y1))
        for y in range(max(0, y0), min(self.height, y1)):
            for x in range(max(0, x0), min(self.width, x1)):
                self.pixels[y * self.width + x] = color

    def fill_where(self, x0, y0, x1, y1, test, color):
        """Fills the pixels of the box whose centres pass test(px, py); color may be a function."""
        for y in range(max(0, int(y0)), min(self.height, int(math.ceil(y1)))):
            for x in range(max(0, int(x0)), min(self.width, int(math.ceil(x1)))):
                px, py = x + 0.5, y + 0.5
                if test(px, py):
                    self.set(x, y, color(px, py) if callable(color) else color)

    def ellipse(self, cx, cy, rx, ry, color):
        self.fill_where(cx - rx - 1, cy - ry - 1, cx + rx + 1, cy + ry + 1,
                        lambda px, py: ((px - cx) / rx) ** 2 + ((py - cy) / ry) ** 2 <= 1.0, color)

    def polygon(self, points, color):
        xs = [p[0] for p in points]
        ys = [p[1] for p in points]

        def contains(px, py):
            inside = False
            for i in range(len(points)):
                (ax, ay), (bx, by) = points[i], points[i - 1]
                if (ay > py) != (by > py) and px < (bx - ax) * (py - ay) / (by - ay) + ax:
                    inside = not inside
            return inside

        self.fill_where(min(xs) - 1, min(ys) - 1, max(xs) + 1, max(ys) + 1, contains, color)

    def line(self, x0, y0, x1, y1, color, width=1.0):
        """A thick segment: every pixel centre within width / 2 of it."""
        half = width / 2.0
        dx, dy = x1 - x0, y1 - y0
        length2 = dx * dx + dy * dy or 1e-9

        def near(px, py):
            t = max(0.0, min(1.0, ((px - x0) * dx + (py - y0) * dy) / length2))
            qx, qy = x0 + t * dx, y0 + t * dy
            return (px - qx) ** 2 + (py - qy) ** 2 <= half * half

        self.fill_where(min(x0, x1) - half - 1, min(y0, y1) - half - 1,
                        max(x0, x1) + half + 1, max(y0, y1) + half + 1, near, color)

    def rounded_rect(self, x0, y0, x1, y1, radius, color):
        def test(px, py):
            cx = min(max(px, x0 + radius), x1 - radius)
            cy = min(max(py, y0 + radius), y1 - radius)
            return (px - cx) ** 2 + (py - cy) ** 2 <= radius * radius

        self.fill_where(x0, y0, x1, y1, test, color)

    # -- whole-picture operations ---------------------------------------------------------------

    def outline(self, color, background=MAGENTA):
        """Gives every background pixel that touches the picture (4-neighbours) the outline colour."""
        edge = []
        for y in range(self.height):
            for x in range(self.width):
                if self.get(x, y) != background:
                    continue
                for nx, ny in ((x - 1, y), (x + 1, y), (x, y - 1), (x, y + 1)):
                    if self.inside(nx, ny) and self.get(nx, ny) not in (background, color):
                        edge.append((x, y))
                        break
        for x, y in edge:
            self.set(x, y, color)

    def mirrored(self):
        copy = Canvas(self.width, self.height)
        for y in range(self.height):
            for x in range(self.width):
                copy.set(self.width - 1 - x, y, self.get(x, y))
        return copy

    def downscaled(self, width, height, key=MAGENTA, samples=4):
        """A smaller copy, each pixel the mean of a grid of samples over its area. Key-coloured
        samples take no part in the mean; a pixel that is mostly key stays key."""
        copy = Canvas(width, height, key)
        step_x, step_y = self.width / width, self.height / height
        for y in range(height):
            for x in range(width):
                colors = [self.get(int((x + (i + 0.5) / samples) * step_x),
                                   int((y + (j + 0.5) / samples) * step_y))
                          for j in range(samples) for i in range(samples)]
                colors = [color for color in colors if color != key]
                if len(colors) * 2 > samples * samples:
                    copy.set(x, y, tuple(clamp(sum(c[k] for c in colors) / len(colors)) for k in range(3)))
        return copy

    def paste(self, other, dx, dy):
        for y in range(other.height):
            for x in range(other.width):
                self.set(dx + x, dy + y, other.get(x, y))

    # -- output -----------------------------------------------------------------------------------

    def png(self, transparent=None):
        """PNG bytes: 8-bit RGB, or RGBA with the `transparent` colour's pixels clear (icons,
        which no colour key reaches)."""
        rows = bytearray()
        for y in range(self.height):
            rows.append(0)  # filter: none
            for x in range(self.width):
                color = self.get(x, y)
                rows.extend(color)
                if transparent is not None:
                    rows.append(0 if color == transparent else 255)

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

        color_type = 2 if transparent is None else 6  # RGB or RGBA
        header = struct.pack(">IIBBBBB", self.width, self.height, 8, color_type, 0, 0, 0)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b""))

    def save(self, path, transparent=None):
        with open(path, "wb") as out:
            out.write(self.png(transparent))


class Noise:
    """Smooth value noise that repeats every `period` pixels, for seamless tiles."""

    def __init__(self, rng, period, cell):
        self.period = period
        self.cell = cell
        self.cells = period // cell
        self.values = [[rng.random() for _ in range(self.cells)] for _ in range(self.cells)]

    def at(self, x, y):
        fx, fy = (x % self.period) / self.cell, (y % self.period) / self.cell
        ix, iy = int(fx), int(fy)
        tx, ty = fx - ix, fy - iy
        tx, ty = tx * tx * (3 - 2 * tx), ty * ty * (3 - 2 * ty)
        v = self.values
        n = self.cells
        a = v[iy % n][ix % n] + (v[iy % n][(ix + 1) % n] - v[iy % n][ix % n]) * tx
        b = v[(iy + 1) % n][ix % n] + (v[(iy + 1) % n][(ix + 1) % n] - v[(iy + 1) % n][ix % n]) * tx
        return a + (b - a) * ty
