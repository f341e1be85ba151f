"""Pictures of the data set drawn by code: the talking head, the chat balloon, the
engine test room's background and its spinning chip.

Shapes are filled without smoothing and with few colours, since a view holds at most
255 of them. Each pattern returns rows of RGBA bytes for write_png.
"""
import math

# The house colours (the dialogs and menus use the same ones).
NAVY = (24, 40, 96)
GOLD = (200, 160, 64)
DARK_GOLD = (120, 88, 24)
LIGHT_GOLD = (240, 208, 120)
CREAM = (244, 236, 212)
INK = (24, 20, 16)

SKIN = (236, 188, 150)
SKIN_SHADE = (206, 152, 116)
HAIR = (84, 52, 30)
WHITE = (250, 250, 246)
IRIS = (58, 96, 66)
LIP = (176, 70, 64)
MOUTH_INSIDE = (72, 20, 24)
TONGUE = (214, 96, 100)
SHIRT = (244, 244, 240)
VEST = (120, 24, 32)
JACKET = (28, 30, 44)
BOW = (160, 20, 28)


class Canvas:
    """Pixels of one cel; None is transparent."""

    def __init__(self, width, height, fill=None):
        self.w, self.h = width, height
        self.px = [[fill] * width for _ in range(height)]

    def put(self, x, y, colour):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = colour

    def rect(self, x0, y0, x1, y1, colour):
        for y in range(max(0, y0), min(self.h, y1 + 1)):
            row = self.px[y]
            for x in range(max(0, x0), min(self.w, x1 + 1)):
                row[x] = colour

    def ellipse(self, cx, cy, rx, ry, colour, top_only=False):
        """A filled ellipse; top_only keeps the part above the centre line."""
        if rx <= 0 or ry <= 0:
            return
        for y in range(int(cy - ry), int(cy + ry) + 1):
            if top_only and y > cy:
                break
            d = 1.0 - ((y - cy) / ry) ** 2
            if d < 0:
                continue
            half = rx * math.sqrt(d)
            self.rect(int(round(cx - half)), y, int(round(cx + half)), y, colour)

    def polygon(self, points, colour):
        """Even-odd scan fill of a closed polygon."""
        ys = [p[1] for p in points]
        for y in range(max(0, int(min(ys))), min(self.h, int(max(ys)) + 1)):
            yc = y + 0.5
            xs = []
            for i in range(len(points)):
                (x0, y0), (x1, y1) = points[i], points[(i + 1) % len(points)]
                if (y0 <= yc < y1) or (y1 <= yc < y0):
                    xs.append(x0 + (yc - y0) * (x1 - x0) / (y1 - y0))
            xs.sort()
            for a, b in zip(xs[0::2], xs[1::2]):
                self.rect(int(round(a)), y, int(round(b)) - 1, y, colour)

    def line(self, x0, y0, x1, y1, colour, width=2):
        steps = max(1, int(max(abs(x1 - x0), abs(y1 - y0)) * 2))
        r = width / 2.0
        for i in range(steps + 1):
            t = i / steps
            x, y = x0 + (x1 - x0) * t, y0 + (y1 - y0) * t
            for yy in range(int(y - r), int(y + r) + 1):
                for xx in range(int(x - r), int(x + r) + 1):
                    if (xx - x) ** 2 + (yy - y) ** 2 <= r * r + 0.25:
                        self.put(xx, yy, colour)

    def curve(self, cx, cy, half_width, bend, colour, width=2):
        """A parabola through (cx +- half_width, cy) whose middle lies bend pixels lower."""
        points = [(cx + half_width * (t / 8.0), cy + bend * (1 - (t / 8.0) ** 2))
                  for t in range(-8, 9)]
        for (x0, y0), (x1, y1) in zip(points, points[1:]):
            self.line(x0, y0, x1, y1, colour, width)

    def rows(self):
        return [_row_bytes(self, y) for y in range(self.h)]


def side_by_side(canvases, columns):
    """Cels as a grid of rows of `columns` cels (missing cells transparent)."""
    w, h = canvases[0][0].w, canvases[0][0].h
    rows = []
    for loop in canvases:
        for y in range(h):
            row = []
            for c in range(columns):
                if c < len(loop):
                    row.extend(_row_bytes(loop[c], y))
                else:
                    row.extend([0, 0, 0, 0] * w)
            rows.append(row)
    return rows


def _row_bytes(canvas, y):
    flat = []
    for p in canvas.px[y]:
        flat.extend((0, 0, 0, 0) if p is None else (p + (255,) if len(p) == 3 else p))
    return flat


# ---------------------------------------------------------------------------------------
# The talking head: a dealer in a bow tie. Every cel is 120 x 128 with its origin at the
# middle of its foot, so the mouth prop, drawn from the same view, lands on the face.

HEAD_W, HEAD_H = 120, 128
FACE_X, FACE_Y = 60, 52
EYE_DX, EYE_Y = 14, 46
MOUTH_Y = 78
# Loops of the head's view: 1 persona, 2..9 emotions, 10 blink, 12 rest, 13 and 14
# fidgets, 16 the mouth; the others show the resting face.
HEAD_LOOP_CELS = [1, 1, 5, 5, 5, 5, 5, 5, 5, 5, 3, 1, 1, 6, 6, 1, 8]
HEAD_COLUMNS = max(HEAD_LOOP_CELS)


def _body_and_head(c):
    # Shoulders: jacket, white shirt, red waistcoat, bow tie.
    c.polygon([(6, 127), (14, 104), (40, 94), (80, 94), (106, 104), (114, 127)], JACKET)
    c.polygon([(44, 94), (76, 94), (68, 127), (52, 127)], SHIRT)
    c.polygon([(40, 96), (50, 100), (56, 127), (30, 127)], VEST)
    c.polygon([(80, 96), (70, 100), (64, 127), (90, 127)], VEST)
    c.rect(52, 84, 68, 96, SKIN_SHADE)  # neck
    c.polygon([(49, 92), (60, 97), (49, 102)], BOW)
    c.polygon([(71, 92), (60, 97), (71, 102)], BOW)
    c.ellipse(60, 97, 3, 3, BOW)
    # Head: ears, outline, face, hair with a parting.
    c.ellipse(FACE_X - 34, 52, 5, 8, SKIN_SHADE)
    c.ellipse(FACE_X + 34, 52, 5, 8, SKIN_SHADE)
    c.ellipse(FACE_X, FACE_Y, 34, 40, INK)
    c.ellipse(FACE_X, FACE_Y, 32, 38, SKIN)
    c.ellipse(FACE_X, 30, 34, 22, HAIR, top_only=True)
    c.rect(26, 30, 32, 44, HAIR)
    c.rect(88, 30, 94, 44, HAIR)
    c.line(48, 12, 42, 28, SKIN_SHADE, 2)
    # Nose.
    c.polygon([(60, 50), (55, 64), (62, 65)], SKIN_SHADE)


def _eyes(c, openness=1.0, look=0, wink=0.0, wide=1.0, squint=False):
    """openness 0 (shut) .. 1; look moves the irises sideways; wink shuts the right eye
    alone; wide makes the whites larger (shock)."""
    for side in (-1, 1):
        ex = FACE_X + side * EYE_DX
        shut = openness if side < 0 else min(openness, 1.0 - wink)
        if squint:
            c.curve(ex, EYE_Y + 1, 6, -3, INK, 2)
            continue
        if shut <= 0.15:
            c.line(ex - 6, EYE_Y, ex + 6, EYE_Y, INK, 2)
            continue
        ry = max(1, int(round(5 * wide * shut)))
        c.ellipse(ex, EYE_Y, int(7 * wide), ry + 1, INK)
        c.ellipse(ex, EYE_Y, int(6 * wide), ry, WHITE)
        iris = 3 if wide <= 1.0 else 2
        c.ellipse(ex + look, EYE_Y, iris, min(iris, ry), IRIS)
        c.put(ex + look, EYE_Y, INK)
        if shut < 1.0:  # the lid comes down over the top of the eye
            c.rect(ex - 7, EYE_Y - 7, ex + 7, EYE_Y - ry - 1, SKIN)
            c.line(ex - 6, EYE_Y - ry, ex + 6, EYE_Y - ry, INK, 1)


def _brows(c, lift=0, tilt=0, left_extra=0):
    """lift raises both brows; tilt > 0 angles their inner ends down (a frown)."""
    for side in (-1, 1):
        ex = FACE_X + side * EYE_DX
        y = EYE_Y - 10 - lift - (left_extra if side < 0 else 0)
        inner, outer = ex - side * 7, ex + side * 7
        c.line(inner, y + tilt, outer, y - tilt, HAIR, 3)


def _mouth_shape(c, cel):
    """The eight mouth cels of the lip-sync lists (data/speech.py names them)."""
    x, y = FACE_X, MOUTH_Y
    if cel == 0:  # closed
        c.line(x - 10, y, x + 10, y, LIP, 3)
        c.line(x - 9, y, x + 9, y, INK, 1)
        return
    sizes = {1: (10, 3), 2: (9, 3), 3: (11, 8), 4: (12, 5), 5: (7, 6), 6: (5, 4), 7: (9, 4)}
    rx, ry = sizes[cel]
    c.ellipse(x, y, rx + 2, ry + 2, LIP)
    c.ellipse(x, y, rx, ry, MOUTH_INSIDE)
    if cel in (1, 3, 4, 7):  # upper teeth
        c.rect(x - rx + 2, y - ry, x + rx - 2, y - ry + max(1, ry // 3), WHITE)
    if cel == 2:  # the lower lip tucked under the teeth
        c.rect(x - rx + 1, y - 1, x + rx - 1, y + 1, WHITE)
        c.line(x - rx, y + 2, x + rx, y + 2, LIP, 2)
    if cel == 3:
        c.ellipse(x, y + ry - 2, rx - 3, 2, TONGUE)
    if cel == 7:  # the tongue at the teeth
        c.ellipse(x, y - 1, rx - 3, 2, TONGUE)


def _face(eyes=None, brows=None, mouth=None):
    c = Canvas(HEAD_W, HEAD_H)
    _body_and_head(c)
    _eyes(c, **(eyes or {}))
    _brows(c, **(brows or {}))
    if mouth:
        mouth(c)
    return c


def _smile(amount, open_=0):
    def draw(c):
        if open_:
            c.ellipse(FACE_X, MOUTH_Y + 2, 11, max(2, open_), LIP)
            c.ellipse(FACE_X, MOUTH_Y + 2, 9, max(1, open_ - 2), MOUTH_INSIDE)
            c.rect(FACE_X - 8, MOUTH_Y - open_ + 2, FACE_X + 8, MOUTH_Y - open_ + 4, WHITE)
        else:
            c.curve(FACE_X, MOUTH_Y - amount / 2, 11, amount, LIP, 3)
    return draw


def _frown(amount):
    return lambda c: c.curve(FACE_X, MOUTH_Y + amount / 2, 10, -amount, LIP, 3)


def _oh(size):
    def draw(c):
        c.ellipse(FACE_X, MOUTH_Y + 1, size + 2, size + 3, LIP)
        c.ellipse(FACE_X, MOUTH_Y + 1, size, size + 1, MOUTH_INSIDE)
    return draw


def _tongue(amount):
    def draw(c):
        c.line(FACE_X - 10, MOUTH_Y, FACE_X + 10, MOUTH_Y, LIP, 3)
        if amount:
            c.ellipse(FACE_X, MOUTH_Y + 2 + amount, 5, amount + 1, TONGUE)
            c.line(FACE_X, MOUTH_Y + 2, FACE_X, MOUTH_Y + 2 + amount, LIP, 1)
    return draw


def _closed(c):
    _mouth_shape(c, 0)


def _emotion(number, k):
    """Cel k (0..4) of emotion loop number (2 smile .. 9 rude): from the resting face
    (k = 0) to the full expression (k = 4)."""
    t = k / 4.0
    if number == 2:
        return _face(brows={"lift": int(2 * t)}, mouth=_smile(2 + 5 * t))
    if number == 3:
        return _face(eyes={"squint": k >= 3, "openness": 1.0 - 0.5 * t},
                     brows={"lift": int(3 * t)}, mouth=_smile(6, open_=int(2 + 6 * t)))
    if number == 4:
        return _face(eyes={"look": -int(3 * t)}, brows={"left_extra": int(5 * t)},
                     mouth=lambda c: c.line(FACE_X - 6, MOUTH_Y + 1, FACE_X + 8,
                                            MOUTH_Y - int(3 * t), LIP, 3))
    if number == 5:
        return _face(brows={"tilt": int(3 * t)}, mouth=_frown(1 + 5 * t))
    if number == 6:
        return _face(eyes={"wide": 1.0 + 0.4 * t}, brows={"lift": int(6 * t)},
                     mouth=_oh(int(2 + 6 * t)))
    if number == 7:
        return _face(eyes={"wide": 1.0 + 0.2 * t}, brows={"lift": int(5 * t)},
                     mouth=_oh(int(1 + 3 * t)))
    if number == 8:
        return _face(eyes={"wink": t}, brows={"tilt": -int(2 * t)}, mouth=_smile(2 + 4 * t))
    return _face(eyes={"openness": 1.0 - 0.4 * t}, mouth=_tongue(int(7 * t)))


def pattern_talker(width, height):
    """The talking head's view as a grid: one row a loop, HEAD_COLUMNS cels a row
    (trompack view --loop-cels takes the used cels of each row)."""
    if (width, height) != (HEAD_W * HEAD_COLUMNS, HEAD_H * len(HEAD_LOOP_CELS)):
        raise ValueError("the talker picture is %d x %d" %
                         (HEAD_W * HEAD_COLUMNS, HEAD_H * len(HEAD_LOOP_CELS)))
    rest = _face()  # the rest loop has no mouth: the mouth prop draws it
    still = _face(mouth=_closed)
    loops = []
    for loop, cels in enumerate(HEAD_LOOP_CELS):
        if loop == 1:
            loops.append([_face(mouth=_smile(4))])
        elif 2 <= loop <= 9:
            loops.append([_emotion(loop, k) for k in range(cels)])
        elif loop == 10:
            loops.append([_face(eyes={"openness": o}, mouth=_closed) for o in (0.5, 0.0, 0.5)])
        elif loop == 12:
            loops.append([rest])
        elif loop == 13:
            loops.append([_face(eyes={"look": d}, mouth=_closed) for d in (-1, -2, -3, -3, -2, -1)])
        elif loop == 14:
            loops.append([_face(eyes={"look": d}, brows={"lift": b}, mouth=_closed)
                          for d, b in ((1, 1), (2, 2), (3, 3), (3, 3), (2, 2), (1, 1))])
        elif loop == 16:
            mouths = []
            for cel in range(cels):
                m = Canvas(HEAD_W, HEAD_H)
                _mouth_shape(m, cel)
                mouths.append(m)
            loops.append(mouths)
        else:
            loops.append([still])
    return side_by_side(loops, HEAD_COLUMNS)


# ---------------------------------------------------------------------------------------
# The chat balloon (view 1025): a cream cloud with a navy edge and a tail pointing down
# at its middle; its origin is the tail's tip. It is narrower than the 160 pixels between
# the heads of a table's row, so that neighbours' balloons never cover each other's text.

BALLOON_W, BALLOON_H, BALLOON_TAIL = 150, 96, 16


def pattern_balloon(width, height):
    c = Canvas(width, height)
    body = height - BALLOON_TAIL
    r = 18
    for colour, inset in ((NAVY, 0), (CREAM, 2)):
        c.rect(r, inset, width - 1 - r, body - 1 - inset, colour)
        c.rect(inset, r, width - 1 - inset, body - 1 - r, colour)
        for cx, cy in ((r, r), (width - 1 - r, r), (r, body - 1 - r), (width - 1 - r, body - 1 - r)):
            c.ellipse(cx, cy, r - inset, r - inset, colour)
    mid = width // 2
    c.polygon([(mid - 14, body - 3), (mid + 6, body - 3), (mid - 4, height - 1)], NAVY)
    c.polygon([(mid - 10, body - 4), (mid + 3, body - 4), (mid - 4, height - 5)], CREAM)
    return c.rows()


# ---------------------------------------------------------------------------------------
# The engine test room's background: a title bar, a panelled wall, a spotlight on the
# talker's stage and the edge of a gaming table.

def pattern_testroom(width, height):
    c = Canvas(width, height)
    wall = [(30, 62, 70), (34, 70, 78)]
    for y in range(height):
        row = c.px[y]
        for x in range(width):
            row[x] = wall[(x // 40) % 2]
    # Spotlight behind the stage (left third), in rings of a few shades.
    for i, shade in enumerate(((44, 88, 96), (54, 104, 110), (64, 118, 122))):
        c.ellipse(150, 250, 130 - 30 * i, 150 - 34 * i, shade)
    # Table: gold rim and green felt.
    c.rect(0, 372, width - 1, 379, GOLD)
    c.rect(0, 380, width - 1, 382, DARK_GOLD)
    for y in range(383, height):
        shade = (20, 96 - (y - 383) // 12, 52)
        c.rect(0, y, width - 1, y, shade)
    # Title bar.
    c.rect(0, 0, width - 1, 39, NAVY)
    c.rect(0, 40, width - 1, 41, GOLD)
    c.rect(0, 42, width - 1, 42, DARK_GOLD)
    # Panel behind the buttons (right): cream with a gold frame.
    c.rect(420, 60, 619, 359, DARK_GOLD)
    c.rect(422, 62, 617, 357, GOLD)
    c.rect(425, 65, 614, 354, CREAM)
    return c.rows()


def pattern_chip(width, height, cels=8):
    """A casino chip spinning about its upright axis: cels of a narrowing and widening
    disc with its stripes."""
    w = width // cels
    loops = []
    for k in range(cels):
        c = Canvas(w, height)
        squash = abs(math.cos(math.pi * k / cels))
        rx = max(2, int(round((w // 2 - 2) * squash)))
        cx, cy, ry = w // 2, height // 2, height // 2 - 2
        c.ellipse(cx, cy, rx + 1, ry + 1, INK)
        c.ellipse(cx, cy, rx, ry, (178, 24, 36))
        if rx > 6:
            for a in range(6):
                ang = 2 * math.pi * a / 6
                c.ellipse(cx + (rx - 3) * math.cos(ang), cy + (ry - 3) * math.sin(ang),
                          max(1, rx // 7), 2, WHITE)
            c.ellipse(cx, cy, int(rx * 0.55), int(ry * 0.55), CREAM)
            c.ellipse(cx, cy, int(rx * 0.35), int(ry * 0.35), GOLD)
        loops.append(c)
    return side_by_side([loops], cels)


PATTERNS = {"talker": pattern_talker, "balloon": pattern_balloon,
            "testroom": pattern_testroom, "chip": pattern_chip}
