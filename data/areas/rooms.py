"""Pictures and sounds of the rooms a player walks first: the intro's title, the hotel
room at its five levels (room and close view), the closet with its salesman and
packages, the mirror, the casino entrance, the cashier, the elevator and the nineteen
table-game entrance rooms with their figures and sketches.

Every exit, table, machine and door is drawn where the rooms have it: the rows come
from world/rooms/layout.inc, the table the rooms are built from. Exits are outlined in
gold with an arrow and the name of where they lead; tables and machines are drawn over
their hot spots' polygons. Everything is drawn with Pillow from fixed numbers.
"""
import math
import os
import re

import numpy
import sounds

from PIL import Image, ImageDraw, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
LAYOUT_FILE = os.path.join(HERE, "..", "..", "world", "rooms", "layout.inc")
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
SERIF = "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf"
FONT_FILES = (FONT, BOLD, SERIF)

W, H = 640, 480
GOLD = (222, 182, 74)
LIGHT_GOLD = (250, 226, 140)
DARK_GOLD = (120, 86, 22)
INK = (20, 16, 14)
CREAM = (244, 236, 212)
WHITE = (250, 250, 246)
FELT = (22, 110, 58)
FELT_DARK = (14, 74, 38)
WOOD = (112, 62, 30)
WOOD_LIGHT = (158, 96, 48)
SKIN = (232, 186, 148)


# ---------------------------------------------------------------------------------------
# The rooms' layout, read from the C++ rows.

def read_layout():
    exits, spots, areas, levels = {}, {}, {}, {}
    call = re.compile(r"^(ROOM_EXIT|ROOM_SPOT|ROOM_AREA|HOTEL_LEVEL)\((.*)\)\s*$")
    with open(LAYOUT_FILE, encoding="utf-8") as f:
        for line in f:
            m = call.match(line.strip())
            if not m:
                continue
            args = [a.strip() for a in m.group(2).split(",")]
            if m.group(1) == "ROOM_AREA":
                areas[args[1]] = tuple(int(a) for a in args[2:6])
                continue
            v = [int(a) for a in args]
            if m.group(1) == "ROOM_EXIT":
                exits.setdefault(v[0], []).append({"kind": v[1], "target": v[2],
                                                   "rect": tuple(v[3:7])})
            elif m.group(1) == "ROOM_SPOT":
                spots.setdefault(v[0], []).append({"index": v[1],
                                                   "points": list(zip(v[2::2], v[3::2]))})
            else:
                levels[v[0]] = {"mirror": tuple(v[1:5]), "closeup": tuple(v[5:9]),
                                "closet": (v[9], v[10], v[9] + v[11], v[10] + v[12])}
    return exits, spots, areas, levels


EXITS, SPOTS, AREAS, LEVELS = read_layout()

# The names painted on the exits and doors.
PLACES = {
    -1: "Back", 101: "Casino Entrance", 150: "Casino Map", 160: "Credits", 200: "My Hotel Room",
    350: "Garden Restaurant", 351: "Penthouse Restaurant", 360: "The Big Bar",
    361: "High Rollers' Bar", 362: "Bar", 370: "Gift Shop", 380: "Front Desk",
    390: "Wedding Chapel", 401: "Poker Tables", 402: "Poker Lounge", 403: "Poker Hall",
    451: "Blackjack Tables", 452: "Blackjack Lounge", 453: "Blackjack Hall",
    501: "Craps Tables", 502: "Craps Hall", 551: "Roulette Tables", 552: "Roulette Hall",
    601: "Prize Wheel Hall", 602: "Wheel Hall West", 603: "Wheel Hall North",
    604: "Wheel Hall East", 701: "Slots", 702: "Slots Lobby", 711: "Dollar Slots",
    721: "High Limit Slots", 722: "Slots Arcade", 800: "Word Game Room",
    820: "Pickup Master Lounge", 830: "Comedy Club", 832: "Raunchy Dome", 210: "Closet",
    211: "Mirror",
}


def font(size, face=BOLD):
    return ImageFont.truetype(face, size)


def canvas(width, height, fill=(0, 0, 0, 0)):
    image = Image.new("RGBA", (width, height), fill)
    return image, ImageDraw.Draw(image)


def mix(a, b, k):
    return tuple(int(round(x + (y - x) * k)) for x, y in zip(a, b))


def shade(colour, k):
    """Lighter (k > 0) or darker (k < 0)."""
    return mix(colour, (255, 255, 255) if k > 0 else (0, 0, 0), abs(k))


def vertical(draw, box, top, bottom, steps=24):
    """A gradient in bands (few colours, so the picture stays within a view's 255)."""
    x0, y0, x1, y1 = box
    for i in range(steps):
        a = y0 + (y1 - y0) * i // steps
        b = y0 + (y1 - y0) * (i + 1) // steps
        draw.rectangle([x0, a, x1, b], fill=mix(top, bottom, i / max(1, steps - 1)))


def text(draw, xy, words, size, fill=LIGHT_GOLD, face=BOLD, anchor="mm", outline=INK):
    draw.text(xy, words, font=font(size, face), fill=fill, anchor=anchor, stroke_width=2,
              stroke_fill=outline)


def fit_text(words, width, size, face=BOLD):
    """The largest size up to `size` at which the words fit the width."""
    while size > 9 and font(size, face).getlength(words) > width:
        size -= 1
    return size


def bounds(points):
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    return min(xs), min(ys), max(xs), max(ys)


def overlaps(a, b):
    return a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3]


# ---------------------------------------------------------------------------------------
# Exits: a gold outline round the area, an arrow pointing the way, and the name of the
# place it leads to on a dark plate.

def arrow(draw, cx, cy, direction, size, fill=GOLD):
    s = size
    shapes = {
        "up": [(cx, cy - s), (cx + s, cy), (cx + s // 2, cy), (cx + s // 2, cy + s),
               (cx - s // 2, cy + s), (cx - s // 2, cy), (cx - s, cy)],
        "down": [(cx, cy + s), (cx + s, cy), (cx + s // 2, cy), (cx + s // 2, cy - s),
                 (cx - s // 2, cy - s), (cx - s // 2, cy), (cx - s, cy)],
        "left": [(cx - s, cy), (cx, cy - s), (cx, cy - s // 2), (cx + s, cy - s // 2),
                 (cx + s, cy + s // 2), (cx, cy + s // 2), (cx, cy + s)],
        "right": [(cx + s, cy), (cx, cy - s), (cx, cy - s // 2), (cx - s, cy - s // 2),
                  (cx - s, cy + s // 2), (cx, cy + s // 2), (cx, cy + s)],
    }
    draw.polygon(shapes[direction], fill=fill, outline=INK)


DIRECTIONS = {0: "up", 4: "up", 2: "down", 6: "down", 3: "left", 5: "right"}


def plate(draw, box, words, size=14):
    x0, y0, x1, y1 = box
    draw.rounded_rectangle(box, radius=5, fill=(16, 18, 34), outline=GOLD, width=2)
    size = fit_text(words, x1 - x0 - 10, size)
    text(draw, ((x0 + x1) // 2, (y0 + y1) // 2), words, size, fill=LIGHT_GOLD)


def outline(draw, rect, width=2):
    l, t, r, b = rect
    r, b = min(r, W) - 1, min(b, H) - 1
    draw.rectangle([l, t, r, b], outline=INK, width=width + 2)
    draw.rectangle([l + 1, t + 1, r - 1, b - 1], outline=GOLD, width=width)


def label_box(rect, direction, words, avoid, size=14, also_avoid=()):
    """Where an exit's name goes: inside its area, clear of the hot spots."""
    l, t, r, b = rect
    width = min(r - l - 12, int(font(size).getlength(words)) + 48)
    height = 26
    if direction in ("left", "right"):
        width = min(r - l - 8, 72)
        height = 64
    cx = (l + r) // 2
    candidates = []
    if direction == "down":
        cy = (t + b) // 2
        candidates = [(cx, cy), (l + width // 2 + 10, cy), (r - width // 2 - 10, cy)]
    elif direction == "up":
        for y in (t + 22, t + 60, (t + b) // 2, b - 22):
            candidates += [(cx, y), (l + width // 2 + 8, y), (r - width // 2 - 8, y)]
    else:
        for y in ((t + b) // 2, t + 40, b - 40, t + 100, b - 100):
            candidates.append((cx, y))
    boxes = [(x - width // 2, y - height // 2, x + width // 2, y + height // 2)
             for x, y in candidates]
    # Clear of everything if it can be, else clear of the hot spots (a figure moves on).
    for keep_clear in (list(avoid) + list(also_avoid), avoid):
        for box in boxes:
            if not any(overlaps(box, a) for a in keep_clear):
                return box
    return boxes[0]


def draw_exit(draw, exit_, avoid=(), name=None, also_avoid=()):
    rect = exit_["rect"]
    direction = DIRECTIONS.get(exit_["kind"], "up")
    outline(draw, rect)
    words = name or PLACES.get(exit_["target"], "Exit")
    box = label_box(rect, direction, words, avoid, also_avoid=also_avoid)
    l, t, r, b = box
    if direction in ("left", "right"):
        draw.rounded_rectangle(box, radius=6, fill=(16, 18, 34), outline=GOLD, width=2)
        arrow(draw, (l + r) // 2, t + 18, direction, 12)
        lines = wrap(words, r - l - 6, 11)
        for i, line in enumerate(lines[:3]):
            text(draw, ((l + r) // 2, t + 38 + i * 12), line, 11, fill=LIGHT_GOLD)
    else:
        plate(draw, (l + 26, t, r, b), words)
        arrow(draw, l + 13, (t + b) // 2, direction, 11)


def wrap(words, width, size):
    lines, line = [], ""
    for word in words.split():
        trial = (line + " " + word).strip()
        if font(size).getlength(trial) <= width or not line:
            line = trial
        else:
            lines.append(line)
            line = word
    if line:
        lines.append(line)
    return lines


def exits_of(room):
    return EXITS.get(room, [])


def spot_boxes(room):
    return [bounds(s["points"]) for s in SPOTS.get(room, [])]


# ---------------------------------------------------------------------------------------
# The casino floor: a back wall under a lit ceiling, a patterned carpet, and what stands
# on it (tables, machines, a door), then the exits.

THEMES = {  # wall, trim, carpet
    "poker": ((26, 70, 52), (206, 170, 80), (96, 22, 30)),
    "blackjack": ((28, 40, 88), (210, 176, 90), (70, 18, 48)),
    "craps": ((62, 30, 80), (220, 180, 96), (30, 40, 90)),
    "roulette": ((96, 20, 28), (228, 190, 100), (26, 52, 44)),
    "wheel": ((120, 60, 20), (244, 204, 110), (40, 26, 80)),
    "slots": ((20, 74, 86), (236, 196, 104), (88, 24, 70)),
    "hall": ((64, 40, 30), (240, 206, 120), (110, 24, 28)),
}

FLOOR_ROOMS = {
    401: ("poker", 3104), 402: ("poker", 3205), 403: ("poker", 3204),
    451: ("blackjack", 3107), 452: ("blackjack", 3213), 453: ("blackjack", 3212),
    501: ("craps", 3103), 502: ("craps", 3203), 551: ("roulette", 3106),
    552: ("roulette", 3211), 601: ("wheel", 3105), 602: ("wheel", 3209),
    603: ("wheel", 3208), 604: ("wheel", 3207), 701: ("slots", 3102), 702: ("slots", 3202),
    711: ("slots", 3101), 721: ("slots", 3108), 722: ("slots", 3214),
}

DOORS = {402: 830, 403: 351, 452: 832, 453: 350, 502: 800, 552: 820, 602: 360, 603: 390,
         604: 361, 702: 370, 722: 380}

COINS = {701: (25, 500, 100, 500, 25, 100), 711: (25, 500, 100, 500, 100, 25),
         721: (100, 500, 25, 500, 25, 100)}
CARD_LIMITS = {451: [(5, 50), (25, 2500), (100, 10000), (5, 50), (25, 2500), (100, 10000)],
               401: [(2, 4), (10, 20), (50, 100), (2, 4), (10, 20), (50, 100)]}
DICE_LIMITS = [(1, 100), (5, 500), (25, 10000), (1, 100), (5, 500), (25, 10000)]


def floor_background(theme, horizon=200):
    wall, trim, carpet = THEMES[theme]
    image, d = canvas(W, H, (0, 0, 0, 255))
    vertical(d, (0, 0, W, 46), shade(wall, -0.7), shade(wall, -0.45), steps=6)
    for x in range(24, W, 64):  # ceiling lights
        d.ellipse([x - 7, 14, x + 7, 28], fill=LIGHT_GOLD, outline=trim)
        d.ellipse([x - 3, 18, x + 3, 24], fill=WHITE)
    vertical(d, (0, 46, W, horizon), shade(wall, 0.1), shade(wall, -0.25), steps=10)
    if horizon > 90:
        for x in range(0, W, 80):  # pilasters with gold caps
            d.rectangle([x + 30, 52, x + 46, horizon], fill=shade(wall, -0.35))
            d.rectangle([x + 28, 50, x + 48, 58], fill=trim)
            d.rectangle([x + 28, horizon - 8, x + 48, horizon], fill=shade(trim, -0.3))
    d.rectangle([0, 46, W, 50], fill=trim)
    # The carpet, its rows of diamonds larger toward the front.
    vertical(d, (0, horizon, W, H), shade(carpet, -0.35), carpet, steps=8)
    d.rectangle([0, horizon, W, horizon + 3], fill=shade(trim, -0.2))
    y, step = horizon + 14, 14
    row = 0
    while y < H:
        size = max(2, (y - horizon) // 22)
        off = (row % 2) * step // 2
        for x in range(-step + off, W + step, step):
            d.polygon([(x, y - size), (x + size, y), (x, y + size), (x - size, y)],
                      fill=mix(carpet, trim, 0.28))
        row += 1
        step = 14 + (y - horizon) // 9
        y += max(10, step // 2)
    return image, d


def felt_table(d, points, felt=FELT, rim=WOOD, width=6):
    d.polygon(points, fill=rim)
    cx = sum(p[0] for p in points) / len(points)
    cy = sum(p[1] for p in points) / len(points)
    inner = [(x + (cx - x) * 0.16, y + (cy - y) * 0.2) for x, y in points]
    d.polygon(inner, fill=felt)
    d.line(points + [points[0]], fill=INK, width=2)
    d.line(points + [points[0]], fill=GOLD, width=1)
    return cx, cy


def table_placard(d, box, words, avoid=()):
    """A table's limits under it (or over it), clear of the room's figures where it can."""
    l, t, r, b = box
    if r - l < 56:
        return
    size = fit_text(words, r - l - 8, 12)
    half = int(font(size).getlength(words)) // 2 + 2
    cx = (l + r) // 2
    below = b + 9 if b + 9 < H - 4 else t - 9
    candidates = [(cx, below), (cx, t - 9)]
    for shift in (half // 2, half, half * 3 // 2):
        candidates += [(cx + shift, below), (cx - shift, below)]
    for x, y in candidates:
        if not any(overlaps((x - half, y - 8, x + half, y + 8), a) for a in avoid):
            break
    else:
        x, y = candidates[0]
    text(d, (x, y), words, size, fill=WHITE)


def draw_card_table(d, room, spot, avoid=()):
    points = spot["points"]
    cx, cy = felt_table(d, points)
    l, t, r, b = bounds(points)
    scale = max(1, (r - l) // 30)
    for k in range(-2, 3):  # the players' places: betting circles round the front
        x = cx + k * (r - l) / 6.5
        y = cy + (b - t) * 0.18 - abs(k) * (b - t) * 0.06
        d.ellipse([x - scale, y - scale, x + scale, y + scale], outline=WHITE)
    low, high = CARD_LIMITS[room][spot["index"]]
    words = ("Tournament $%d-$%d" if spot["index"] >= 3 else "$%d-$%d") % (low, high)
    table_placard(d, (l, t, r, b), words, avoid)


def draw_dice_table(d, room, spot, avoid=()):
    points = spot["points"]
    cx, cy = felt_table(d, points, felt=(18, 96, 60) if room == 501 else (20, 104, 50))
    l, t, r, b = bounds(points)
    if room == 501:  # the pass line
        d.line([(l + (r - l) * 0.2, cy), (r - (r - l) * 0.2, cy)], fill=WHITE, width=1)
    else:  # the wheel at the table's head
        rad = max(3, (r - l) // 9)
        d.ellipse([cx - (r - l) // 3 - rad, cy - rad, cx - (r - l) // 3 + rad, cy + rad],
                  fill=WOOD_LIGHT, outline=GOLD)
        d.ellipse([cx - (r - l) // 3 - rad // 2, cy - rad // 2, cx - (r - l) // 3 + rad // 2,
                   cy + rad // 2], fill=(150, 20, 20))
    low, high = DICE_LIMITS[spot["index"]]
    table_placard(d, (l, t, r, b), "$%d-$%d" % (low, high), avoid)


COIN_COLOURS = {25: (40, 110, 200), 100: (200, 40, 40), 500: (230, 170, 30)}


def coin_words(cents):
    return "25\xa2" if cents == 25 else "$%d" % (cents // 100)


def draw_machine(d, room, spot):
    l, t, r, b = bounds(spot["points"])
    cents = COINS[room][spot["index"]]
    colour = COIN_COLOURS.get(cents, (120, 120, 120))
    w = r - l
    d.rounded_rectangle([l, t, r, b], radius=6, fill=shade(colour, -0.3), outline=INK, width=2)
    d.rounded_rectangle([l + 3, t + 3, r - 3, t + (b - t) // 4], radius=4, fill=colour,
                        outline=LIGHT_GOLD)
    text(d, ((l + r) // 2, t + 3 + (b - t) // 8), coin_words(cents),
         fit_text(coin_words(cents), w - 10, 20), fill=WHITE)
    st, sb = t + (b - t) * 3 // 10, t + (b - t) * 6 // 10
    d.rectangle([l + 5, st, r - 5, sb], fill=INK)
    reel = (w - 14) // 3
    for k in range(3):
        x = l + 7 + k * reel
        d.rectangle([x, st + 3, x + reel - 3, sb - 3], fill=WHITE)
        d.ellipse([x + reel // 4, (st + sb) // 2 - reel // 4, x + reel * 3 // 4 - 2,
                   (st + sb) // 2 + reel // 4], fill=(200, 30, 40) if k != 1 else GOLD)
    d.rectangle([l + 8, sb + 6, r - 8, sb + 12], fill=shade(colour, 0.4))
    d.line([(r - 2, st), (r + 4, st - 10)], fill=(190, 190, 190), width=3)
    d.ellipse([r + 1, st - 15, r + 8, st - 8], fill=(220, 30, 30))


def draw_door(d, room, avoid=()):
    points = next(s["points"] for s in SPOTS[room] if s["index"] == -1)
    target = DOORS[room]
    l, t, r, b = bounds(points)
    d.polygon(points, fill=(20, 14, 10))
    cx, cy = (l + r) / 2, (t + b) / 2
    inner = [(x + (cx - x) * 0.12, y + (cy - y) * 0.12) for x, y in points]
    d.polygon(inner, fill=(250, 208, 120))  # the light of the room beyond
    inner2 = [(x + (cx - x) * 0.35, y + (cy - y) * 0.35) for x, y in points]
    d.polygon(inner2, fill=(255, 236, 180))
    d.line(points + [points[0]], fill=INK, width=6)
    d.line(points + [points[0]], fill=GOLD, width=3)
    name = PLACES[target]
    size = fit_text(name, max(120, r - l), 18)
    box_w = int(font(size).getlength(name)) + 24
    top = max(52, t - 34)
    cx = (l + r) // 2
    # Over the door, moved aside or onto the door's light where a figure stands in front.
    places = [(cx + dx, top) for dx in (0, 40, -40, 80, -80)] + [(cx, top + 44), (cx, top + 80)]
    plates = [(x - box_w // 2, y, x + box_w // 2, y + 28) for x, y in places]
    box = next((p for p in plates if not any(overlaps(p, a) for a in avoid)), plates[0])
    plate(d, box, name, size)


def pattern_floor(width, height, argument):
    room = int(argument)
    theme = FLOOR_ROOMS[room][0]
    spots = SPOTS.get(room, [])
    # The floor reaches back behind the farthest table or machine.
    tops = [bounds(s["points"])[1] for s in spots if s["index"] >= 0]
    horizon = max(70, min(200, min(tops) - 24)) if tops else 200
    image, d = floor_background(theme, horizon)
    # The names and limits drawn on the picture keep clear of the figures standing over it.
    figures = figure_boxes(room)
    others = [bounds(s["points"]) for s in spots]
    for spot in spots:
        if spot["index"] < 0:
            continue
        if room in (451, 401):
            draw_card_table(d, room, spot, figures)
        elif room in (501, 551):
            draw_dice_table(d, room, spot, figures)
        elif room in COINS:
            draw_machine(d, room, spot)
    if room in DOORS:
        draw_door(d, room, figures)
    if room == 601:
        draw_wheel(d, AREAS["kApologyArea"])
    avoid = others
    if room == 601:
        avoid.append(AREAS["kApologyArea"])
    for exit_ in exits_of(room):
        draw_exit(d, exit_, avoid, also_avoid=figures)
    return image


def draw_wheel(d, area):
    """The prize wheel of the hall (closed: the hall apologises when it is clicked)."""
    l, t, r, b = area
    cx, cy, rad = (l + r) // 2, b - 40, min(r - l, 2 * (b - t)) // 2 - 20
    d.rectangle([cx - 14, cy, cx + 14, b], fill=WOOD)
    colours = [(200, 30, 40), (240, 200, 60), (40, 90, 200), (30, 150, 70)]
    for k in range(24):
        a0, a1 = k * 15, (k + 1) * 15
        d.pieslice([cx - rad, cy - rad, cx + rad, cy + rad], a0, a1, fill=colours[k % 4],
                   outline=INK)
    d.ellipse([cx - rad, cy - rad, cx + rad, cy + rad], outline=GOLD, width=5)
    d.ellipse([cx - 18, cy - 18, cx + 18, cy + 18], fill=GOLD, outline=INK)
    d.polygon([(cx, cy - rad - 4), (cx - 10, cy - rad - 24), (cx + 10, cy - rad - 24)],
              fill=WHITE, outline=INK)
    plate(d, (cx - 90, cy - rad - 58, cx + 90, cy - rad - 30), "Closed for Repairs", 14)


# ---------------------------------------------------------------------------------------
# The player's hotel room: five furnishings, from a shabby room (level 0) to the
# penthouse (level 4), each in a room view and a close view; the closet (room 210) and
# the mirror (room 211) in the same colours.

HOTEL = [  # wall, trim, floor, bedspread
    ((150, 124, 84), (96, 74, 46), (92, 70, 48), (120, 100, 70)),
    ((206, 190, 150), (150, 120, 80), (120, 90, 60), (70, 110, 150)),
    ((120, 150, 190), (60, 80, 130), (90, 70, 60), (190, 60, 70)),
    ((110, 70, 130), (230, 190, 90), (60, 30, 50), (230, 200, 120)),
    ((230, 214, 170), (200, 160, 60), (40, 30, 24), (250, 246, 236)),
]
LEVEL_NAMES = ("Basic Room", "Deluxe Room", "Junior Suite", "Luxury Suite", "Penthouse")


def spot_label(d, rect, words, prefer="below"):
    """A plate naming a small spot, beside it with a line to it when the spot is small."""
    l, t, r, b = rect
    size = 13
    width = int(font(size).getlength(words)) + 16
    if r - l >= width + 8 and b - t >= 34:
        plate(d, ((l + r) // 2 - width // 2, t + 6, (l + r) // 2 + width // 2, t + 28), words)
        return
    cx = min(max((l + r) // 2, width // 2 + 4), W - width // 2 - 4)
    y = b + 8 if prefer == "below" else t - 34
    box = (cx - width // 2, y, cx + width // 2, y + 24)
    d.line([((l + r) // 2, b if prefer == "below" else t), (cx, y if prefer == "below" else y + 24)],
           fill=GOLD, width=2)
    plate(d, box, words)


def hotel_walls(d, level, horizon=300):
    wall, trim, floor, _ = HOTEL[level]
    vertical(d, (0, 0, W, horizon), shade(wall, 0.15), shade(wall, -0.15), steps=8)
    vertical(d, (0, horizon, W, H), shade(floor, -0.2), floor, steps=6)
    d.rectangle([0, horizon - 6, W, horizon], fill=trim)
    if level == 0:  # cracks and a stain
        d.line([(480, 40), (500, 80), (492, 120), (510, 170)], fill=shade(wall, -0.45), width=2)
        d.ellipse([560, 60, 620, 100], fill=shade(wall, -0.2))
    elif level >= 3:  # a wainscot and a cornice
        d.rectangle([0, 0, W, 12], fill=trim)
        for x in range(0, W, 40):
            d.rectangle([x + 4, horizon - 60, x + 34, horizon - 12], outline=shade(trim, -0.2))


def draw_bed(d, level, box):
    _, trim, _, spread = HOTEL[level]
    l, t, r, b = box
    d.rectangle([l, t, r, t + 50], fill=shade(trim, -0.2), outline=INK)  # headboard
    d.rectangle([l - 10, t + 40, r + 10, b], fill=spread, outline=INK, width=2)
    d.rounded_rectangle([l + 10, t + 48, l + (r - l) // 2 - 8, t + 74], radius=8, fill=WHITE)
    d.rounded_rectangle([l + (r - l) // 2 + 8, t + 48, r - 10, t + 74], radius=8, fill=WHITE)


def draw_closet(d, level, rect):
    _, trim, _, _ = HOTEL[level]
    l, t, r, b = rect
    d.rectangle([l, t, r, b], fill=shade(trim, 0.1) if level else (110, 80, 50), outline=INK, width=2)
    mid = (l + r) // 2
    d.line([(mid, t + 2), (mid, b - 2)], fill=INK, width=2)
    for x in (mid - 6, mid + 4):
        d.rectangle([x, (t + b) // 2 - 6, x + 2, (t + b) // 2 + 6], fill=GOLD)


def draw_mirror_spot(d, rect):
    l, t, r, b = rect
    d.rectangle([l - 3, t - 3, r + 3, b + 3], fill=GOLD, outline=INK)
    vertical(d, (l, t, r, b), (210, 226, 236), (150, 170, 190), steps=4)
    d.line([(l + 2, b - 4), (r - 4, t + 2)], fill=WHITE, width=1)


def draw_closeup_spot(d, level, rect):
    """What opens the close view: the sofa and the television corner."""
    l, t, r, b = rect
    _, trim, _, spread = HOTEL[level]
    d.rectangle([l, t, r, b], fill=shade(spread, -0.25), outline=INK, width=2)
    d.rectangle([l + 6, t + 6, r - 6, t + (b - t) // 2], fill=(30, 34, 48), outline=trim)
    d.rectangle([l + 10, t + (b - t) // 2 + 8, r - 10, b - 8], fill=shade(spread, 0.15))


def pattern_hotelroom(width, height, argument):
    level = int(argument)
    image, d = canvas(W, H, (0, 0, 0, 255))
    hotel_walls(d, level)
    spots = LEVELS[level]
    draw_bed(d, level, (420, 190, 600, 380))
    if level == 4:  # the penthouse's window over the city
        d.rectangle([200, 30, 400, 150], fill=(20, 24, 60), outline=GOLD, width=4)
        for k in range(18):
            x = 210 + (k * 37) % 180
            d.rectangle([x, 100 - (k * 13) % 50, x + 14, 146], fill=(30, 30, 50))
            d.rectangle([x + 4, 110 - (k * 13) % 40, x + 8, 114 - (k * 13) % 40], fill=LIGHT_GOLD)
    draw_closet(d, level, spots["closet"])
    draw_closeup_spot(d, level, spots["closeup"])
    draw_mirror_spot(d, spots["mirror"])
    outline(d, spots["closet"])
    outline(d, spots["closeup"])
    outline(d, spots["mirror"])
    spot_label(d, spots["closet"], "Closet")
    spot_label(d, spots["closeup"], "Look closer")
    spot_label(d, spots["mirror"], "Mirror", prefer="above")
    text(d, (530, 60), LEVEL_NAMES[level], 16, fill=LIGHT_GOLD)
    for exit_ in exits_of(200):
        draw_exit(d, exit_, (), "Casino Map")
    return image


def pattern_hotelclose(width, height, argument):
    """The close view: the sofa before the television whose screen the lips fill."""
    level = int(argument)
    image, d = canvas(W, H, (0, 0, 0, 255))
    hotel_walls(d, level, horizon=330)
    _, trim, _, spread = HOTEL[level]
    l, t, r, b = AREAS["kHotelLipsSpot"]
    d.rectangle([l - 12, t - 12, r + 12, b + 12], fill=(26, 26, 30), outline=INK, width=3)
    vertical(d, (l, t, r, b), (40, 60, 90), (10, 20, 40), steps=6)
    d.rectangle([(l + r) // 2 - 30, b + 12, (l + r) // 2 + 30, b + 30], fill=(40, 40, 44))
    outline(d, (l, t, r, b))
    text(d, ((l + r) // 2, t + 20), "Click for a joke", 13, fill=WHITE)
    d.rounded_rectangle([60, 300, 580, 420], radius=24, fill=shade(spread, -0.2), outline=INK, width=3)
    d.rounded_rectangle([90, 330, 550, 400], radius=16, fill=spread)
    # The player's figure stands in the middle of the strip: the name goes beside it.
    for exit_ in exits_of(200):
        draw_exit(d, exit_, [(220, 260, 420, 480)], "Back to the room")
    return image


def pattern_closet(width, height, argument):
    """The closet (room 210): racks of clothes round the salesman's counter."""
    level = int(argument)
    image, d = canvas(W, H, (0, 0, 0, 255))
    wall, trim, floor, spread = HOTEL[level]
    vertical(d, (0, 0, W, 360), shade(wall, -0.1), shade(wall, -0.35), steps=8)
    vertical(d, (0, 360, W, H), shade(floor, -0.2), floor, steps=4)
    for side in (0, 470):  # racks
        d.rectangle([side + 10, 60, side + 160, 66], fill=(170, 170, 176))
        for k in range(9):
            x = side + 18 + k * 16
            colour = [(180, 40, 50), (40, 90, 160), (60, 140, 80), (220, 190, 90)][k % 4]
            d.polygon([(x, 66), (x + 14, 66), (x + 16, 200), (x - 2, 200)], fill=colour, outline=INK)
    # The stage where the salesman walks and the packages are shown.
    d.rectangle([190, 140, 450, 330], fill=shade(wall, 0.25), outline=trim, width=4)
    d.rectangle([150, 330, 490, 400], fill=WOOD, outline=INK, width=3)  # the counter
    d.rectangle([150, 330, 490, 338], fill=WOOD_LIGHT)
    text(d, (320, 120), "Persona Outfitters", 18, fill=LIGHT_GOLD)
    for exit_ in exits_of(210):
        draw_exit(d, exit_, (), "My Hotel Room")
    return image


MIRROR_GLASS = (196, 24, 444, 424)


def pattern_mirrorroom(width, height, argument):
    level = int(argument)
    image, d = canvas(W, H, (0, 0, 0, 255))
    hotel_walls(d, level, horizon=430)
    vertical(d, MIRROR_GLASS, (200, 214, 226), (150, 166, 186), steps=8)
    l, t, r, b = MIRROR_GLASS
    d.line([(l + 20, b - 40), (l + 90, t + 30)], fill=WHITE, width=3)
    d.line([(r - 60, b - 20), (r - 10, b - 90)], fill=WHITE, width=2)
    for exit_ in exits_of(211):
        draw_exit(d, exit_, (), "My Hotel Room")
    return image


def pattern_mirrorframe(width, height, argument):
    """The mirror's frame (at (175, 0)): a border round the glass, which it leaves open."""
    level = int(argument)
    image, d = canvas(width, height)
    _, trim, _, _ = HOTEL[level]
    frame = (200, 160, 60) if level >= 3 else shade(trim, -0.1)
    l, t, r, b = (MIRROR_GLASS[0] - 175, MIRROR_GLASS[1], MIRROR_GLASS[2] - 175, MIRROR_GLASS[3])
    d.rectangle([0, 0, width - 1, height - 1], fill=frame, outline=INK, width=2)
    d.rectangle([l, t, r, b], fill=(0, 0, 0, 0))
    d.rectangle([l - 4, t - 4, r + 4, b + 4], outline=shade(frame, 0.35), width=2)
    d.rectangle([l - 1, t - 1, r + 1, b + 1], outline=INK, width=1)
    if level >= 2:
        for x, y in ((6, 6), (width - 18, 6), (6, height - 18), (width - 18, height - 18)):
            d.ellipse([x, y, x + 12, y + 12], fill=shade(frame, 0.4), outline=INK)
    return image


# ---------------------------------------------------------------------------------------
# The intro's title (room 100) and its sign; the casino entrance (101), the cashier
# (335, 650) and the elevator (340).

def night_skyline(d):
    vertical(d, (0, 0, W, 440), (4, 6, 22), (38, 30, 78), steps=16)
    seed = 77
    for _ in range(90):
        seed = (seed * 214013 + 2531011) & 0xFFFFFFFF
        x = (seed >> 16) % W
        seed = (seed * 214013 + 2531011) & 0xFFFFFFFF
        y = (seed >> 16) % 300
        d.point((x, y), fill=(220, 220, 230))
    towers = [(20, 300, 110), (120, 250, 200), (210, 240, 330), (340, 220, 420),
              (430, 280, 520), (530, 240, 620)]
    for k, (l, t, r) in enumerate(towers):
        d.rectangle([l, t, r, H], fill=(14, 14, 26))
        for y in range(t + 12, 440, 18):
            for x in range(l + 8, r - 8, 14):
                lit = (x * 7 + y * 3 + k) % 5 != 0
                d.rectangle([x, y, x + 6, y + 8], fill=(255, 214, 120) if lit else (34, 32, 48))
    d.rectangle([0, 440, W, H], fill=(8, 8, 14))


def pattern_introtitle(width, height):
    image, d = canvas(W, H, (0, 0, 0, 255))
    night_skyline(d)
    text(d, (320, 460), "Click or press a key to begin", 14, fill=CREAM)
    return image


TITLE_WORD = "VELKO CASINO"


def sign_cel(d, ox, step, glow=0):
    """One cel of the title sign: its letters lit up to `step` (0 to 19), glowing by
    `glow` (0 to 4) in the flashing view."""
    size = 62
    f = font(size, SERIF)
    total = f.getlength(TITLE_WORD)
    x = ox + (W - total) / 2
    y = 80
    letters = [c for c in TITLE_WORD if c != " "]
    lit = min(len(letters), step + 1) if step < 10 else len(letters)
    n = 0
    for c in TITLE_WORD:
        if c != " ":
            on = n < lit
            colour = mix((250, 210, 90), WHITE, glow * 0.18) if on else (70, 56, 40)
            d.text((x, y), c, font=f, fill=colour, stroke_width=3 if on else 1,
                   stroke_fill=(120, 40, 20) if on else (30, 24, 20))
            n += 1
        x += f.getlength(c)
    if step >= 10:  # the underline grows, then the sparkles come
        length = int(total * min(1.0, (step - 9) / 5))
        d.rectangle([ox + (W - total) / 2, 160, ox + (W - total) / 2 + length, 166], fill=GOLD)
    if step >= 15:
        for k in range(step - 14):
            sx = ox + (W - total) / 2 + (k * 97) % int(total)
            sy = 70 + (k * 53) % 100
            d.line([(sx - 6, sy), (sx + 6, sy)], fill=WHITE, width=2)
            d.line([(sx, sy - 6), (sx, sy + 6)], fill=WHITE, width=2)


def pattern_introsign(width, height, argument=""):
    """View 101 (20 cels: the sign lit letter by letter, underlined, sparkling) or, with
    the argument "flash", view 102 (5 cels of a growing glow)."""
    cels = 5 if argument == "flash" else 20
    image, d = canvas(W * cels, 200)
    for c in range(cels):
        if argument == "flash":
            sign_cel(d, c * W, 19, glow=c)
        else:
            sign_cel(d, c * W, c)
    return image


def pattern_entrance(width, height):
    """The casino entrance (3201): the way in from the street at the front, the credits
    theatre at the back, slot rows to the sides."""
    image, d = floor_background("hall", 170)
    l, t, r, b = EXITS[101][0]["rect"]
    d.rectangle([l, t, r, b], fill=(40, 10, 14), outline=GOLD, width=3)  # theatre doors
    for k in range(4):
        x = l + 12 + k * (r - l - 24) // 4
        d.rectangle([x, t + 40, x + (r - l - 24) // 4 - 8, b - 6], fill=(120, 20, 30), outline=INK)
    d.rectangle([l - 10, t - 36, r + 10, t - 4], fill=(20, 14, 30), outline=GOLD, width=2)
    for x in range(l - 4, r + 8, 12):
        d.ellipse([x - 2, t - 34, x + 2, t - 30], fill=LIGHT_GOLD)
    for side in (0, 560):  # slot rows at the sides
        for k in range(3):
            x0 = side + 6 + k * 24
            d.rounded_rectangle([x0, 200 + k * 10, x0 + 20, 330 + k * 10], radius=4,
                                fill=(40, 110, 200) if side == 0 else (200, 40, 40), outline=INK)
    for exit_ in exits_of(101):
        draw_exit(d, exit_, [])
    return image


def pattern_cashier(width, height):
    image, d = floor_background("hall", 330)
    d.rectangle([120, 80, 520, 330], fill=(60, 40, 30), outline=GOLD, width=4)
    for k in range(3):  # the cages' windows and their bars
        x = 150 + k * 125
        d.rectangle([x, 150, x + 95, 290], fill=(190, 200, 180), outline=INK, width=2)
        for bx in range(x + 8, x + 95, 12):
            d.line([(bx, 150), (bx, 290)], fill=(90, 90, 90), width=2)
        d.rectangle([x - 6, 290, x + 101, 302], fill=WOOD_LIGHT, outline=INK)
    plate(d, (220, 96, 420, 130), "Cashier", 20)
    for exit_ in exits_of(335):
        draw_exit(d, exit_, [], "Wheel Hall West")
    return image


def pattern_elevator(width, height):
    """The elevator (340): a brass panel of floor buttons, each an exit."""
    image, d = canvas(W, H, (0, 0, 0, 255))
    vertical(d, (0, 0, W, H), (120, 110, 96), (70, 62, 54), steps=10)
    d.rectangle([60, 30, 330, 430], fill=(150, 150, 156), outline=INK, width=3)  # the doors
    d.line([(195, 30), (195, 430)], fill=INK, width=3)
    d.rectangle([370, 60, 580, 390], fill=(180, 150, 80), outline=INK, width=3)
    text(d, (475, 80), "Floors", 16, fill=INK, outline=LIGHT_GOLD)
    for exit_ in exits_of(340):
        if exit_["kind"] != 4:
            draw_exit(d, exit_, [], "Back")
            continue
        l, t, r, b = exit_["rect"]
        d.rounded_rectangle([l, t, r - 1, b - 1], radius=10, fill=(250, 238, 200), outline=INK, width=3)
        d.ellipse([l + 8, t + 13, l + 32, t + 37], fill=GOLD, outline=INK)
        words = PLACES[exit_["target"]]
        text(d, ((l + r) // 2 + 14, (t + b) // 2), words, fit_text(words, r - l - 50, 14),
             fill=INK, outline=CREAM)
    return image


# ---------------------------------------------------------------------------------------
# Figures: the people and things that move in the rooms (ambient actors), each view a
# row of cels whose top-left is placed where the room puts it.

def read_figures():
    rooms, hotel = {}, {}
    call = re.compile(r"^(ROOM_FIGURE|HOTEL_FIGURE)\((.*)\)\s*$")
    with open(LAYOUT_FILE, encoding="utf-8") as f:
        for line in f:
            m = call.match(line.strip())
            if not m:
                continue
            v = [int(a) for a in m.group(2).split(",")]
            if m.group(1) == "ROOM_FIGURE":
                rooms[v[1]] = {"room": v[0], "x": v[2], "y": v[3]}
            else:
                hotel[v[1]] = {"level": v[0], "x": v[2], "y": v[3]}
    return rooms, hotel


FIGURES, HOTEL_FIGURES = read_figures()


class Rng:
    def __init__(self, seed):
        self.x = seed & 0xFFFFFFFF

    def pick(self, n):
        self.x = (self.x * 214013 + 2531011) & 0xFFFFFFFF
        return ((self.x >> 16) & 0x7FFF) % n


OUTFITS = [(180, 30, 40), (30, 60, 140), (40, 110, 60), (200, 160, 60), (90, 40, 120),
           (30, 30, 36), (220, 220, 214), (150, 80, 40), (60, 130, 150), (170, 60, 130)]
HAIRS = [(40, 26, 14), (90, 60, 30), (200, 170, 90), (20, 20, 20), (150, 150, 150), (140, 50, 20)]
SKINS = [(236, 190, 150), (200, 150, 110), (150, 100, 70), (110, 70, 50), (246, 210, 180)]


def draw_person(d, ox, w, h, rng_seed, cel, cels):
    """A standing figure in a cel w x h at x ox: it lifts an arm and turns its head
    through the cels."""
    r = Rng(rng_seed)
    outfit, hair, skin = OUTFITS[r.pick(10)], HAIRS[r.pick(6)], SKINS[r.pick(5)]
    legs = shade(outfit, -0.45) if r.pick(2) else (40, 40, 60)
    cx = ox + w // 2
    head = max(4, h // 9)
    top = 2
    phase = math.sin(2 * math.pi * cel / max(1, cels))
    turn = int(phase * 2)
    d.ellipse([cx - head + turn, top, cx + head + turn, top + 2 * head], fill=skin, outline=INK)
    d.chord([cx - head + turn, top, cx + head + turn, top + head + 2], 180, 360, fill=hair)
    if head >= 6:
        for ex in (-head // 3, head // 3):
            d.point((cx + ex + turn, top + head + 1), fill=INK)
    body_top = top + 2 * head
    hip = body_top + int(h * 0.42)
    d.polygon([(cx - w * 0.3, body_top + 2), (cx + w * 0.3, body_top + 2), (cx + w * 0.26, hip),
               (cx - w * 0.26, hip)], fill=outfit, outline=INK)
    d.rectangle([cx - w * 0.22, hip, cx - 1, h - 3], fill=legs, outline=INK)
    d.rectangle([cx + 1, hip, cx + w * 0.22, h - 3], fill=legs, outline=INK)
    # One arm hangs; the other lifts and falls through the cels.
    d.line([(cx - w * 0.3, body_top + 4), (cx - w * 0.38, hip - 2)], fill=skin, width=max(2, w // 10))
    lift = (1 - math.cos(2 * math.pi * cel / max(1, cels))) / 2
    hand = (cx + w * 0.34 + lift * w * 0.12, hip - 2 - lift * h * 0.35)
    d.line([(cx + w * 0.3, body_top + 4), hand], fill=skin, width=max(2, w // 10))


def draw_lights(d, ox, w, h, seed, cel, cels):
    """A chandelier whose lights twinkle in turn."""
    cx = ox + w // 2
    d.line([(cx, 0), (cx, h // 3)], fill=GOLD, width=2)
    d.arc([ox + 4, h // 6, ox + w - 4, h - 4], 0, 180, fill=GOLD, width=3)
    n = 7
    for k in range(n):
        x = ox + 6 + k * (w - 12) // (n - 1)
        y = h // 2 + int(math.sin(math.pi * k / (n - 1)) * (h // 3))
        on = (k + cel) % 3 != 0
        d.ellipse([x - 3, y - 3, x + 3, y + 3], fill=WHITE if on else LIGHT_GOLD, outline=DARK_GOLD)


def draw_thing(d, kind, ox, w, h, cel, cels):
    k = cel / max(1, cels)
    if kind == "bug":
        d.ellipse([ox + 4, h // 3, ox + w - 4, h - 3], fill=(60, 36, 20), outline=INK)
        for i in range(3):
            x = ox + 8 + i * (w - 16) // 2
            wiggle = 2 if (cel + i) % 2 else -2
            d.line([(x, h // 2), (x - 3, h - 1 + wiggle // 2)], fill=INK)
            d.line([(x, h // 2), (x + 3, 2 + wiggle)], fill=INK)
    elif kind == "clock":
        d.ellipse([ox + 2, 2, ox + w - 3, h - 3], fill=CREAM, outline=INK, width=2)
        cx, cy = ox + w // 2, h // 2
        a = 2 * math.pi * k
        d.line([(cx, cy), (cx + math.sin(a) * w * 0.35, cy - math.cos(a) * h * 0.35)], fill=INK, width=2)
    elif kind == "flame":
        d.rectangle([ox + w // 2 - 3, h // 2, ox + w // 2 + 3, h - 2], fill=CREAM, outline=INK)
        f = 4 + (cel % 3)
        d.ellipse([ox + w // 2 - f, h // 2 - 3 * f, ox + w // 2 + f, h // 2], fill=(255, 190, 60))
    elif kind == "plant":
        d.rectangle([ox + w // 3, h * 2 // 3, ox + w * 2 // 3, h - 2], fill=(150, 80, 40), outline=INK)
        sway = int(math.sin(2 * math.pi * k) * 3)
        for i in range(5):
            x = ox + 4 + i * (w - 8) // 4
            d.line([(ox + w // 2, h * 2 // 3), (x + sway, 4 + (i % 2) * 6)], fill=(40, 140, 60), width=3)
    elif kind == "bubbles":
        d.rectangle([ox + 2, 2, ox + w - 3, h - 3], fill=(60, 120, 170), outline=INK, width=2)
        for i in range(5):
            y = (h - 8) - ((cel * 7 + i * 13) % (h - 12))
            d.ellipse([ox + 6 + i * (w - 14) // 5, y, ox + 10 + i * (w - 14) // 5, y + 4], outline=WHITE)
        fx = ox + 4 + int(k * (w - 20))
        d.polygon([(fx, h // 2), (fx + 12, h // 2 - 4), (fx + 12, h // 2 + 4)], fill=(240, 140, 40))
    elif kind == "sparkle":
        for i in range(4):
            on = (i + cel) % 2 == 0
            x, y = ox + 6 + (i * 17) % (w - 10), 6 + (i * 11) % (h - 10)
            if on:
                d.line([(x - 4, y), (x + 4, y)], fill=WHITE, width=2)
                d.line([(x, y - 4), (x, y + 4)], fill=WHITE, width=2)
    elif kind == "screen":
        d.rectangle([ox + 1, 1, ox + w - 2, h - 2], fill=(20, 20, 30), outline=INK, width=2)
        colour = [(80, 140, 220), (120, 200, 255), (60, 100, 200), (200, 220, 255)][cel % 4]
        d.rectangle([ox + 4, 4, ox + w - 5, h - 5], fill=colour)


HOTEL_KINDS = {2010: "bug", 2021: "plant", 2022: "clock", 2023: "flame", 2024: "screen",
               2030: "bubbles", 2043: "flame", 2044: "plant", 2045: "sparkle", 2051: "sparkle",
               2052: "lights", 2053: "flame", 2054: "lights", 2055: "sparkle", 2056: "plant",
               2057: "flame", 20: "plant", 21: "flame", 22: "plant", 23: "clock", 24: "sparkle"}


def figure_kind(view):
    if view in HOTEL_KINDS:
        return HOTEL_KINDS[view]
    where = FIGURES.get(view)
    if where and where["y"] <= 30:
        return "lights"
    return "person"


def figure_size(view):
    """A cel's size: people grow toward the front of the room."""
    kind = figure_kind(view)
    if kind == "lights":
        return 64, 36
    if kind != "person":
        return {"bug": (24, 14), "clock": (30, 30), "flame": (20, 40), "plant": (36, 54),
                "bubbles": (60, 40), "sparkle": (40, 30), "screen": (40, 30)}[kind]
    where = FIGURES.get(view) or HOTEL_FIGURES.get(view)
    h = int(min(100, max(30, 28 + where["y"] * 0.16)))
    return max(14, h * 4 // 9), h


FIGURE_CELS = 6


def figure_boxes(room):
    """Where the room's figures stand: one cel's box at each figure's place."""
    boxes = []
    for view, where in FIGURES.items():
        if where["room"] == room:
            w, h = figure_size(view)
            boxes.append((where["x"], where["y"], where["x"] + w, where["y"] + h))
    return boxes


def pattern_figure(width, height, argument):
    view = int(argument)
    kind = figure_kind(view)
    w, h = width // FIGURE_CELS, height
    image, d = canvas(width, height)
    for cel in range(FIGURE_CELS):
        if kind == "person":
            draw_person(d, cel * w, w, h, view, cel, FIGURE_CELS)
        elif kind == "lights":
            draw_lights(d, cel * w, w, h, view, cel, FIGURE_CELS)
        else:
            draw_thing(d, kind, cel * w, w, h, cel, FIGURE_CELS)
    return image


# ---------------------------------------------------------------------------------------
# The walking figure, the entrance's sign and the sketches.

def pattern_walker(width, height, cels="20"):
    """The walking figure (34011, at (0, 53)): a man in a hat crossing the room from left
    to right, one step a cel."""
    n = int(cels)
    w = width // n
    image, d = canvas(width, height)
    for c in range(n):
        ox = c * w
        x = ox + 10 + c * (w - 40) // max(1, n - 1)
        step = (c % 4) - 1.5
        d.rectangle([x + 6, 14, x + 22, 52], fill=(60, 50, 90), outline=INK)  # coat
        d.ellipse([x + 8, 2, x + 20, 14], fill=SKIN, outline=INK)
        d.rectangle([x + 5, 0, x + 23, 4], fill=INK)  # hat
        d.line([(x + 11, 52), (x + 11 - step * 3, height - 2)], fill=INK, width=4)
        d.line([(x + 17, 52), (x + 17 + step * 3, height - 2)], fill=INK, width=4)
        d.line([(x + 14, 20), (x + 14 + step * 4, 44)], fill=(60, 50, 90), width=4)
    return image


def pattern_neonsign(width, height, cels="8"):
    """The entrance's sign (32010): CASINO in neon with a running border of bulbs."""
    n = int(cels)
    w = width // n
    image, d = canvas(width, height)
    for c in range(n):
        ox = c * w
        d.rounded_rectangle([ox + 2, 2, ox + w - 3, height - 3], radius=10, fill=(30, 10, 40),
                            outline=(255, 60, 160), width=3)
        glow = mix((255, 80, 170), WHITE, c / max(1, n - 1) * 0.6)
        text(d, (ox + w // 2, height // 2), "CASINO", 40, fill=glow, face=SERIF,
             outline=(120, 0, 60))
        for k in range(0, w - 12, 14):
            on = (k // 14 + c) % 3 == 0
            d.ellipse([ox + 6 + k, 6, ox + 12 + k, 12], fill=LIGHT_GOLD if on else DARK_GOLD)
            d.ellipse([ox + 6 + k, height - 13, ox + 12 + k, height - 7],
                      fill=LIGHT_GOLD if not on else DARK_GOLD)
    return image


def pattern_dog(width, height, cels="24"):
    """The dog (33011): trots in (cels 0 to 15), sits and pants (15 to 19), trots off."""
    n = int(cels)
    w = width // n
    image, d = canvas(width, height)
    for c in range(n):
        ox = c * w
        if c <= 15:
            x = ox - 60 + c * 330 // 15
        elif c <= 19:
            x = ox + 270
        else:
            x = ox + 270 + (c - 19) * 380 // (n - 20)
        sitting = 15 <= c <= 19
        body = (150, 100, 50)
        if sitting:
            d.ellipse([x + 10, height - 56, x + 50, height - 10], fill=body, outline=INK)
        else:
            d.ellipse([x, height - 44, x + 60, height - 16], fill=body, outline=INK)
            for leg, lx in enumerate((x + 8, x + 20, x + 40, x + 52)):
                swing = 5 if (c + leg) % 2 else -5
                d.line([(lx, height - 20), (lx + swing, height - 2)], fill=INK, width=4)
        hx = x + (36 if sitting else 50)
        d.ellipse([hx, height - 70, hx + 28, height - 44], fill=body, outline=INK)
        d.polygon([(hx + 2, height - 66), (hx + 8, height - 80), (hx + 12, height - 64)], fill=INK)
        if sitting and c % 2:
            d.ellipse([hx + 18, height - 52, hx + 26, height - 44], fill=(220, 80, 100))
        tail = -10 if c % 2 else 10
        d.line([(x + 4, height - 36), (x - 10, height - 50 + tail)], fill=body, width=5)
    return image


def pattern_tolliver(width, height, cels="16"):
    """Tolliver (33012) on the balcony: waves (cels 0 to 13), then calls out."""
    n = int(cels)
    w = width // n
    image, d = canvas(width, height)
    for c in range(n):
        ox = c * w
        d.rectangle([ox + 4, height - 34, ox + w - 5, height - 4], fill=(120, 90, 60), outline=INK)
        for k in range(ox + 10, ox + w - 8, 12):
            d.line([(k, height - 34), (k, height - 4)], fill=INK)
        cx = ox + w // 2
        d.rectangle([cx - 16, 40, cx + 16, height - 34], fill=(40, 120, 90), outline=INK)
        d.ellipse([cx - 12, 12, cx + 12, 40], fill=SKIN, outline=INK)
        wave = math.sin(c * math.pi / 3) if c < 14 else 0
        d.line([(cx + 14, 48), (cx + 34, 20 + int(wave * 10))], fill=SKIN, width=5)
        if c >= 14:  # calling out
            d.ellipse([cx - 5, 28, cx + 5, 36], fill=(80, 20, 20))
            text(d, (cx - 30, 16), "Hey!", 12, fill=WHITE)
    return image


def pattern_ozwin(width, height, cels="20"):
    """Ozwin's head (34010) floating across the top of the slot room."""
    n = int(cels)
    w = width // n
    image, d = canvas(width, height)
    for c in range(n):
        x = c * w + c * (w - 80) // max(1, n - 1)
        y = 30 + int(math.sin(c * math.pi / 4) * 20)
        d.ellipse([x, y, x + 70, y + 80], fill=(170, 220, 150), outline=INK, width=2)
        for ex in (20, 44):
            d.ellipse([x + ex, y + 26, x + ex + 12, y + 40], fill=WHITE, outline=INK)
            d.ellipse([x + ex + 4, y + 30, x + ex + 8, y + 36], fill=INK)
        d.arc([x + 18, y + 44, x + 52, y + 66], 20, 160, fill=INK, width=3)
    return image


def pattern_doll(width, height, cels="24"):
    """A wind-up doll (34008) walking across the prize-wheel hall."""
    n = int(cels)
    w = width // n
    image, d = canvas(width, height)
    for c in range(n):
        x = c * w + c * (w - 40) // max(1, n - 1)
        tilt = 3 if c % 2 else -3
        d.polygon([(x + 8, 30), (x + 32, 30), (x + 38, height - 14), (x + 2, height - 14)],
                  fill=(220, 80, 140), outline=INK)
        d.ellipse([x + 10 + tilt, 6, x + 30 + tilt, 30], fill=(250, 220, 200), outline=INK)
        d.line([(x + 14, height - 14), (x + 14 - tilt, height - 2)], fill=INK, width=3)
        d.line([(x + 26, height - 14), (x + 26 + tilt, height - 2)], fill=INK, width=3)
        d.line([(x + 38, 40), (x + 46, 34 + tilt)], fill=GOLD, width=3)  # the key
    return image


def pattern_painter(width, height, cels="20"):
    """Bertil (33110) at his easel: rest (0), lean (1), dab (2 to 15 in pairs), bow
    (16 to the last)."""
    n = int(cels)
    w = width // n
    image, d = canvas(width, height)
    for c in range(n):
        ox = c * w
        d.polygon([(ox + 90, 40), (ox + 70, height - 2), (ox + 74, height - 2), (ox + 92, 60),
                   (ox + 110, height - 2), (ox + 114, height - 2)], fill=WOOD, outline=INK)
        d.rectangle([ox + 72, 40, ox + 120, 92], fill=CREAM, outline=INK)
        for k in range(min(c, 15) // 2):  # the picture grows dab by dab
            d.ellipse([ox + 76 + (k * 11) % 40, 44 + (k * 7) % 42, ox + 84 + (k * 11) % 40,
                       52 + (k * 7) % 42], fill=OUTFITS[k % 10])
        lean = 6 if c in (1, 3, 5, 7, 9, 11, 13, 15) else 0
        bow = 10 if c >= 16 else 0
        d.rectangle([ox + 20 + lean, 50 + bow, ox + 50 + lean, 110], fill=(90, 60, 120), outline=INK)
        d.ellipse([ox + 22 + lean, 24 + bow, ox + 48 + lean, 50 + bow], fill=SKIN, outline=INK)
        d.polygon([(ox + 20 + lean, 28 + bow), (ox + 50 + lean, 28 + bow), (ox + 35 + lean, 14 + bow)],
                  fill=(30, 30, 30))
        d.line([(ox + 48 + lean, 62), (ox + 72 + lean * 2, 56 + (c % 3) * 8)], fill=SKIN, width=4)
        d.line([(ox + 24, 110), (ox + 22, height - 2)], fill=INK, width=4)
        d.line([(ox + 44, 110), (ox + 46, height - 2)], fill=INK, width=4)
    return image


def pattern_helper(width, height, cels="4"):
    """Bertil's helper (33120), who flies in with fresh paint: four poses, at the left
    of the easel's place (so that the flights show him on the way)."""
    n = int(cels)
    w = width // n
    image, d = canvas(width, height)
    for c in range(n):
        ox = c * w
        d.ellipse([ox + 10, 30, ox + 34, 54], fill=SKIN, outline=INK)
        d.rectangle([ox + 8, 54, ox + 36, 100], fill=(200, 120, 40), outline=INK)
        d.rectangle([ox + 36, 70, ox + 50 + c * 4, 80], fill=OUTFITS[c], outline=INK)  # a paint pot
        d.line([(ox + 14, 100), (ox + 10 - c * 3, 130)], fill=INK, width=4)
        d.line([(ox + 30, 100), (ox + 34 + c * 3, 130)], fill=INK, width=4)
    return image


def pattern_painting(width, height):
    """The finished painting (33130), hung beside the easel."""
    image, d = canvas(width, height)
    d.rectangle([0, 0, width - 1, height - 1], fill=GOLD, outline=INK, width=2)
    d.rectangle([6, 6, width - 7, height - 7], fill=(120, 170, 220))
    d.ellipse([width // 2 - 14, 14, width // 2 + 14, 42], fill=(250, 210, 80))
    d.polygon([(6, height - 7), (width // 2, height // 2), (width - 7, height - 7)], fill=(60, 130, 70))
    return image


# ---------------------------------------------------------------------------------------
# The player's own figure and the closet's salesman, packages, box and buttons; the hotel
# room's lips, slime and lights.

# The personas' looks as their talking heads have them (data/areas/world.py):
# skin, hair, jacket, vest.
PERSONAS = [
    ((236, 188, 150), (84, 52, 30), (28, 30, 44), (120, 24, 32)),
    ((248, 208, 176), (220, 180, 90), (120, 30, 80), (240, 200, 220)),
    ((196, 140, 100), (30, 24, 20), (40, 70, 40), (200, 170, 80)),
    ((150, 100, 70), (20, 16, 14), (60, 40, 100), (220, 220, 230)),
    ((240, 196, 160), (170, 70, 30), (30, 60, 110), (230, 230, 230)),
    ((244, 204, 170), (120, 40, 20), (20, 90, 90), (250, 240, 200)),
    ((226, 176, 136), (120, 120, 120), (80, 60, 40), (160, 110, 60)),
    ((250, 214, 186), (240, 220, 150), (170, 40, 40), (250, 250, 250)),
    ((210, 160, 120), (50, 36, 28), (50, 50, 50), (140, 20, 20)),
    ((120, 80, 56), (10, 10, 10), (200, 180, 60), (40, 40, 40)),
]
PERSONA_NAMES = ("Alex", "Brooke", "Carlos", "Dana", "Eddie", "Fiona", "Gus", "Holly", "Ivan",
                 "Jade")
# The closet's packages in order: the persona each one dresses the player as.
PACKAGE_PERSONAS = {21002: 0, 21003: 1, 21004: 2, 21005: 3, 21007: 4, 21008: 5, 21009: 8,
                    21010: 6, 21011: 7, 21012: 9}
PERSONA_FIGURES = {901015: 0, 902015: 1, 903015: 2, 904015: 3, 906015: 4, 907015: 5,
                   908015: 6, 909015: 7, 910015: 8, 911015: 9}


def draw_body(d, box, persona):
    """A persona standing in the box, full length."""
    skin, hair, jacket, vest = PERSONAS[persona]
    l, t, r, b = box
    w, h = r - l, b - t
    cx = (l + r) // 2
    head = h // 8
    d.ellipse([cx - head * 0.8, t, cx + head * 0.8, t + 2 * head], fill=skin, outline=INK, width=2)
    d.chord([cx - head * 0.8, t - 2, cx + head * 0.8, t + head * 1.1], 180, 360, fill=hair)
    for ex in (-head // 3, head // 3):
        d.ellipse([cx + ex - 2, t + head - 1, cx + ex + 2, t + head + 3], fill=INK)
    d.arc([cx - head // 3, t + head * 1.2, cx + head // 3, t + head * 1.6], 0, 180, fill=INK, width=2)
    neck = t + 2 * head
    hip = t + int(h * 0.58)
    d.polygon([(cx - w * 0.36, neck + 6), (cx + w * 0.36, neck + 6), (cx + w * 0.3, hip),
               (cx - w * 0.3, hip)], fill=jacket, outline=INK)
    d.polygon([(cx - w * 0.1, neck + 6), (cx + w * 0.1, neck + 6), (cx, hip - 10)], fill=vest, outline=INK)
    d.line([(cx - w * 0.36, neck + 10), (cx - w * 0.44, hip + 10)], fill=jacket, width=max(4, w // 7))
    d.line([(cx + w * 0.36, neck + 10), (cx + w * 0.44, hip + 10)], fill=jacket, width=max(4, w // 7))
    d.rectangle([cx - w * 0.28, hip, cx - 2, b - 10], fill=shade(jacket, -0.3), outline=INK)
    d.rectangle([cx + 2, hip, cx + w * 0.28, b - 10], fill=shade(jacket, -0.3), outline=INK)
    d.rectangle([cx - w * 0.32, b - 10, cx - 2, b - 1], fill=INK)
    d.rectangle([cx + 2, b - 10, cx + w * 0.32, b - 1], fill=INK)


def pattern_personafigure(width, height, argument):
    image, d = canvas(width, height)
    draw_body(d, (10, 4, width - 10, height - 1), int(argument))
    return image


def pattern_package(width, height, argument):
    """A package of the closet: the persona it dresses the player as, and the name."""
    persona = PACKAGE_PERSONAS[int(argument)]
    image, d = canvas(width, height)
    d.rounded_rectangle([0, 0, width - 1, height - 1], radius=12, fill=CREAM, outline=GOLD, width=4)
    d.rectangle([10, 10, width - 11, height - 36], fill=mix(PERSONAS[persona][2], WHITE, 0.7))
    draw_body(d, (width // 2 - 30, 14, width // 2 + 30, height - 38), persona)
    text(d, (width // 2, height - 19), PERSONA_NAMES[persona], 18, fill=INK, outline=CREAM)
    return image


def pattern_salesman(width, height, cels="8"):
    """The salesman (21014) strutting across the stage, in a striped suit."""
    n = int(cels)
    w = width // n
    image, d = canvas(width, height)
    for c in range(n):
        ox = c * w
        cx = ox + w // 2 + int(math.sin(2 * math.pi * c / n) * 20)
        d.ellipse([cx - 16, 10, cx + 16, 44], fill=SKIN, outline=INK, width=2)
        d.rectangle([cx - 18, 4, cx + 18, 14], fill=INK)  # a boater
        d.rectangle([cx - 24, 4, cx + 24, 8], fill=INK)
        d.arc([cx - 8, 28, cx + 8, 38], 0, 180, fill=INK, width=2)
        d.rectangle([cx - 26, 44, cx + 26, 120], fill=(200, 60, 60), outline=INK, width=2)
        for sx in range(cx - 22, cx + 24, 8):
            d.line([(sx, 46), (sx, 118)], fill=WHITE)
        swing = 12 if c % 2 else -12
        d.line([(cx - 10, 120), (cx - 10 + swing, height - 4)], fill=INK, width=6)
        d.line([(cx + 10, 120), (cx + 10 - swing, height - 4)], fill=INK, width=6)
        d.line([(cx + 24, 54), (cx + 44, 40 + (c % 2) * 20)], fill=SKIN, width=5)
    return image


def pattern_button_face(width, height, argument):
    """A closet button's two cels (normal, pressed) with its word."""
    image, d = canvas(width, height)
    w = width // 2
    for c in range(2):
        ox = c * w
        face = GOLD if c == 0 else shade(GOLD, -0.25)
        d.rounded_rectangle([ox, 0, ox + w - 1, height - 1], radius=6, fill=face, outline=INK, width=2)
        d.line([(ox + 4, 3), (ox + w - 5, 3)], fill=LIGHT_GOLD if c == 0 else DARK_GOLD)
        text(d, (ox + w // 2, height // 2 + c), argument, fit_text(argument, w - 10, 16),
             fill=INK, outline=CREAM)
    return image


def pattern_box(width, height, cels="4"):
    """The box on the counter (21019), opening over its cels."""
    n = int(cels)
    w = width // n
    image, d = canvas(width, height)
    for c in range(n):
        ox = c * w
        d.rectangle([ox + 4, 24, ox + w - 5, height - 1], fill=(190, 140, 80), outline=INK, width=2)
        d.rectangle([ox + w // 2 - 6, 24, ox + w // 2 + 6, height - 1], fill=(200, 40, 60))
        lift = c * 7
        d.polygon([(ox + 2, 24), (ox + w - 3, 24), (ox + w - 3 + lift // 2, 24 - 8 - lift),
                   (ox + 2 - lift // 2, 24 - 8 - lift)], fill=(210, 160, 100), outline=INK)
    return image


def pattern_openpackage(width, height):
    """The outfit rising out of the open box (21021), a click closes it."""
    image, d = canvas(width, height)
    d.polygon([(10, height - 1), (width - 11, height - 1), (width - 20, 20), (20, 20)],
              fill=(240, 236, 250), outline=INK)
    for k in range(6):
        x = 18 + k * (width - 36) // 5
        d.line([(x, 6), (x - 4, 0)], fill=LIGHT_GOLD, width=2)
    text(d, (width // 2, height // 2), "New look!", 14, fill=INK, outline=WHITE)
    return image


def pattern_lips(width, height, cels="6"):
    """The joking lips (23601): six mouth shapes, from shut to wide open."""
    n = int(cels)
    w = width // n
    image, d = canvas(width, height)
    for c in range(n):
        ox = c * w
        cx, cy = ox + w // 2, height // 2
        open_ = [2, 14, 26, 18, 34, 8][c % 6]
        d.ellipse([cx - 80, cy - 20 - open_ // 2, cx + 80, cy + 20 + open_ // 2], fill=(210, 40, 60),
                  outline=INK, width=3)
        d.ellipse([cx - 60, cy - open_ // 2 - 2, cx + 60, cy + open_ // 2 + 2], fill=(60, 10, 20))
        if open_ > 12:
            d.rectangle([cx - 40, cy - open_ // 2 - 2, cx + 40, cy - open_ // 2 + 6], fill=WHITE)
        d.arc([cx - 60, cy - 34 - open_ // 2, cx, cy - 4], 200, 330, fill=(250, 140, 150), width=3)
    return image


def pattern_lipseffect(width, height, argument):
    """The lips' effects over the screen: stars (23604) or musical notes (23605)."""
    n = 4
    w = width // n
    image, d = canvas(width, height)
    for c in range(n):
        ox = c * w
        for k in range(7):
            a = 2 * math.pi * (k / 7 + c / 28)
            x = ox + w // 2 + int(math.cos(a) * (w // 2 - 20))
            y = height // 2 + int(math.sin(a) * (height // 2 - 20))
            if argument == "stars":
                pts = [(x + math.cos(t * math.pi / 5) * (10 if t % 2 == 0 else 4),
                        y + math.sin(t * math.pi / 5) * (10 if t % 2 == 0 else 4)) for t in range(10)]
                d.polygon(pts, fill=LIGHT_GOLD, outline=INK)
            else:
                d.ellipse([x - 6, y + 4, x + 4, y + 12], fill=(60, 40, 160), outline=INK)
                d.line([(x + 3, y + 8), (x + 3, y - 12)], fill=INK, width=2)
                d.line([(x + 3, y - 12), (x + 10, y - 6)], fill=INK, width=2)
    return image


def pattern_slime(width, height, cels="6"):
    """The slime on the wall (2011): a blob that grows a drip a cel."""
    n = int(cels)
    w = width // n
    image, d = canvas(width, height)
    green = (120, 190, 60)
    for c in range(n):
        ox = c * w
        d.ellipse([ox + 2, 0, ox + w - 3, 14], fill=green, outline=shade(green, -0.4))
        for k in range(c):
            x = ox + 5 + (k * 7) % (w - 10)
            length = 10 + k * 5
            d.line([(x, 8), (x, min(height - 4, 8 + length))], fill=green, width=3)
            d.ellipse([x - 3, min(height - 6, 8 + length) - 2, x + 3, min(height - 6, 8 + length) + 4],
                      fill=green)
    return image


def pattern_discolight(width, height, argument):
    """One of the luxury suite's party lights (2041, 2042, 2046, 2047)."""
    colour = {"0": (255, 80, 80), "1": (80, 200, 255), "2": (255, 220, 80), "3": (160, 255, 120)}[argument]
    image, d = canvas(width, height)
    d.ellipse([2, 2, width - 3, height - 3], fill=mix(colour, WHITE, 0.3), outline=INK)
    d.ellipse([width // 4, height // 4, width * 3 // 4, height * 3 // 4], fill=WHITE)
    return image


PATTERNS = {
    "floor": pattern_floor, "hotelroom": pattern_hotelroom, "hotelclose": pattern_hotelclose,
    "closet": pattern_closet, "mirrorroom": pattern_mirrorroom, "mirrorframe": pattern_mirrorframe,
    "introtitle": pattern_introtitle, "introsign": pattern_introsign, "entrance": pattern_entrance,
    "cashier": pattern_cashier, "elevator": pattern_elevator, "figure": pattern_figure,
    "circuitwalker": pattern_walker, "neonsign": pattern_neonsign, "dog": pattern_dog,
    "tolliver": pattern_tolliver, "ozwin": pattern_ozwin, "doll": pattern_doll,
    "painter": pattern_painter, "helper": pattern_helper, "painting": pattern_painting,
    "personafigure": pattern_personafigure, "package": pattern_package,
    "salesman": pattern_salesman, "buttonface": pattern_button_face, "box": pattern_box,
    "openpackage": pattern_openpackage, "lips": pattern_lips,
    "lipseffect": pattern_lipseffect, "slime": pattern_slime, "discolight": pattern_discolight,
}


# ---------------------------------------------------------------------------------------
# Sounds made by code (22050 Hz mono): the rooms' effects and their music.

RATE = sounds.RATE


def silence(seconds):
    return [0.0] * int(seconds * RATE)


def add_note(buffer, start, seconds, hz, gain, attack=0.01, decay=4.0, partials=(1.0,)):
    """sounds.add_note over whole arrays at once (the music here has many long notes):
    the same plucked note, harmonics under an exponential decay, added into the list."""
    first = int(start * RATE)
    n = min(int(seconds * RATE), len(buffer) - first)
    if n <= 0:
        return
    i = numpy.arange(n, dtype=numpy.float64)
    env = numpy.minimum(1.0, i / max(1, int(attack * RATE))) * numpy.exp(-decay * i / RATE)
    tail = i > n - 200
    env[tail] *= (n - i[tail]) / 200
    wave = numpy.zeros(n)
    for k, weight in enumerate(partials):
        wave += weight * numpy.sin(2 * math.pi * hz * (k + 1) / RATE * i)
    part = numpy.asarray(buffer[first:first + n]) + gain * env * wave
    buffer[first:first + n] = part.tolist()


def noise(seconds, seed, lowpass=0.0):
    """White noise, or with lowpass (0 to 1) a duller rumble."""
    gen = sounds.Noise(seed)
    out, y = [], 0.0
    for _ in range(int(seconds * RATE)):
        x = gen.next()
        y = y * lowpass + x * (1 - lowpass)
        out.append(y)
    return out


def envelope(signal, attack=0.01, release=0.05):
    n = len(signal)
    a, r = max(1, int(attack * RATE)), max(1, int(release * RATE))
    return [v * min(1.0, i / a, (n - i) / r) for i, v in enumerate(signal)]


def add(into, start, signal, gain=1.0):
    first = int(start * RATE)
    for i, v in enumerate(signal):
        if first + i < len(into):
            into[first + i] += v * gain
    return into


def tone(seconds, hz, partials=(1.0,), decay=3.0):
    out = silence(seconds)
    add_note(out, 0.0, seconds, hz, 0.5, decay=decay, partials=partials)
    return out


def glide(seconds, start_hz, end_hz, vibrato=0.0):
    return sounds.effect_sweep(seconds, start_hz, end_hz, wobble=vibrato)


def knocks(count, gap, hz, seed):
    out = silence(count * gap + 0.3)
    for k in range(count):
        hit = envelope([v * math.exp(-40 * i / RATE) for i, v in enumerate(noise(0.12, seed + k, 0.85))], 0.001, 0.02)
        add(out, k * gap, hit)
        add(out, k * gap, tone(0.15, hz, (1.0, 0.4), decay=25.0), 0.6)
    return out


def steps(seconds, gap, seed, dull=0.7):
    out = silence(seconds)
    t = 0.0
    while t < seconds - 0.1:
        add(out, t, [v * math.exp(-50 * i / RATE) for i, v in enumerate(noise(0.08, seed, dull))])
        t += gap
        seed += 1
    return out


def drips(seconds, seed):
    out = silence(seconds)
    t, k = 0.2, 0
    while t < seconds - 0.3:
        add(out, t, glide(0.08, 1400 + 200 * (k % 3), 600), 0.8)
        t += 0.55 + 0.2 * (k % 2)
        k += 1
    return out


def hum(seconds, hz, wobble=0.0):
    out = []
    for i in range(int(seconds * RATE)):
        t = i / RATE
        out.append(0.4 * math.sin(2 * math.pi * hz * t) + 0.2 * math.sin(4 * math.pi * hz * t) +
                   0.1 * math.sin(2 * math.pi * wobble * t) * math.sin(6 * math.pi * hz * t))
    return envelope(out, 0.2, 0.3)


def crowd(seconds, seed, cheer=False):
    out = [v * 0.5 for v in noise(seconds, seed, 0.92)]
    gen = sounds.Noise(seed + 99)
    t = 0.1
    while t < seconds - 0.5:  # voices rising and falling in the murmur
        hz = 180 + 140 * abs(gen.next())
        add(out, t, envelope(glide(0.4, hz, hz * (1.3 if cheer else 0.9), 5.0), 0.08, 0.15), 0.35)
        t += 0.17 + 0.2 * abs(gen.next())
    if cheer:
        add(out, seconds * 0.4, envelope(noise(seconds * 0.5, seed + 7, 0.6), 0.05, 0.6), 0.5)
    return envelope(out, 0.3, 0.5)


def chord(seconds, names, decay=1.0, gain=0.12):
    out = silence(seconds)
    for name in names:
        add_note(out, 0.0, seconds, sounds._hz(name), gain, attack=0.05, decay=decay,
                        partials=(1.0, 0.4, 0.15))
    return out


def fanfare(notes, beat, gain=0.2):
    out = silence(len(notes) * beat + 1.2)
    for k, name in enumerate(notes):
        add_note(out, k * beat, beat * 2, sounds._hz(name), gain, decay=2.0,
                        partials=(1.0, 0.6, 0.3, 0.15))
    return out


EFFECTS = {
    # The intro's title: a step of the sign, the neon's buzz.
    "signstep": lambda: add(glide(0.25, 300, 1200), 0.12, tone(0.5, 1568, (1.0, 0, 0.4), 6.0), 0.6),
    "neonbuzz": lambda: hum(1.0, 120, 7.0),
    # Hotel-room noises (by level: shabby, deluxe, junior suite, luxury suite).
    "thumps": lambda: knocks(4, 0.45, 90, 3),
    "drips": lambda: drips(3.0, 5),
    "scuttle": lambda: steps(1.6, 0.06, 11, 0.3),
    "pipes": lambda: envelope(hum(2.5, 70, 3.0), 0.3, 0.8),
    "snore": lambda: envelope([v * (0.5 + 0.5 * math.sin(2 * math.pi * 0.6 * i / RATE)) for i, v in
                               enumerate(noise(3.0, 13, 0.95))], 0.3, 0.5),
    "doorknock": lambda: knocks(3, 0.25, 140, 17),
    "tvnextdoor": lambda: crowd(3.0, 19),
    "elevatording": lambda: add(tone(1.2, 988, (1.0, 0, 0.3)), 0.3, tone(1.0, 784, (1.0, 0, 0.3)), 1.0),
    "vacuum": lambda: envelope(hum(2.5, 180, 11.0), 0.4, 0.6),
    "birds": lambda: add(add(glide(0.2, 2400, 3200, 20.0), 0.35, glide(0.2, 2600, 3400, 20.0)),
                         0.8, glide(0.3, 2200, 3000, 25.0)),
    "fountain": lambda: envelope(noise(3.0, 23, 0.5), 0.5, 0.8),
    "clockchime": lambda: fanfare(["E5", "C5", "D5", "G4"], 0.45, 0.15),
    "champagne": lambda: add(envelope(noise(0.15, 29, 0.2), 0.001, 0.1), 0.15,
                             envelope(noise(1.5, 31, 0.1), 0.05, 0.8), 0.3),
    "harp": lambda: fanfare(["C5", "E5", "G5", "C6", "E6", "G6"], 0.12, 0.14),
    "laughter": lambda: crowd(2.5, 37, cheer=True),
    "jazzsax": lambda: fanfare(["G4", "Bb4", "C5", "Eb5", "D5", "C5"], 0.3, 0.16),
    "traffic": lambda: envelope(noise(3.0, 41, 0.97), 0.6, 0.8),
    # The closet.
    "salesmanwalk": lambda: steps(1.0, 0.25, 43, 0.6),
    "register": lambda: add(knocks(1, 0.1, 600, 47), 0.1, tone(1.0, 2093, (1.0, 0, 0.5), 4.0), 0.8),
    "unwrap": lambda: add(envelope(noise(0.8, 53, 0.3), 0.02, 0.3), 0.6, fanfare(["C5", "E5", "G5", "C6"], 0.12)),
    # The lips and their effects.
    "lipsloop": lambda: [0.4 * math.sin(2 * math.pi * 220 * i / RATE + 3 * math.sin(2 * math.pi * 6 * i / RATE))
                         for i in range(RATE)],
    "boing": lambda: glide(0.6, 200, 600, 12.0),
    "slidewhistle": lambda: add(glide(0.4, 600, 1800), 0.4, glide(0.4, 1800, 500), 1.0),
    "honk": lambda: envelope(add(tone(0.4, 330, (1.0, 0.8, 0.6, 0.4), 1.0), 0, tone(0.4, 415, (1.0, 0.7, 0.5), 1.0)), 0.01, 0.05),
    "drumroll": lambda: knocks(12, 0.05, 200, 59),
    "cymbal": lambda: [v * math.exp(-2.5 * i / RATE) for i, v in enumerate(noise(1.5, 61, 0.05))],
    "kazoo": lambda: envelope([0.4 * math.copysign(1, math.sin(2 * math.pi * (300 + 40 * math.sin(2 * math.pi * 4 * i / RATE)) * i / RATE))
                               for i in range(int(0.8 * RATE))], 0.02, 0.1),
    "spring": lambda: glide(0.7, 900, 150, 18.0),
    "whoop": lambda: glide(0.5, 300, 1300),
    "rimshot": lambda: add(add(knocks(2, 0.18, 220, 67), 0.45, [v * math.exp(-3 * i / RATE) for i, v in enumerate(noise(1.0, 71, 0.05))], 0.8), 0, silence(0.1)),
    # The casino floor and its sketches.
    "footsteps": lambda: steps(1.0, 0.5, 73, 0.75),
    "crowdloop": lambda: crowd(4.0, 79),
    "panting": lambda: add(steps(1.0, 0.18, 83, 0.2), 0.0, silence(0.1)),
    "calltoyou": lambda: fanfare(["G4", "C5"], 0.3, 0.22),
    "whoosh": lambda: envelope([v * math.sin(math.pi * i / (0.6 * RATE)) for i, v in enumerate(noise(0.6, 89, 0.6))], 0.01, 0.05),
    "thud": lambda: knocks(1, 0.1, 70, 97),
    "scribble": lambda: steps(1.5, 0.07, 101, 0.1),
    "wave": lambda: add(fanfare(["E5", "G5"], 0.2, 0.15), 0.5, glide(0.4, 800, 1200), 0.6),
    "cheer1": lambda: crowd(4.0, 103, cheer=True),
    "cheer2": lambda: crowd(3.0, 107, cheer=True),
    "aww": lambda: envelope(add(crowd(3.0, 109), 0.5, glide(1.5, 400, 250, 4.0), 0.6), 0.2, 0.6),
}


def music_theme(seconds):
    """The title's theme: a fanfare over a swing in C, about twelve seconds."""
    out = silence(seconds)
    beat = seconds / 24
    melody = ["C5", "E5", "G5", "C6", "B5", "G5", "A5", "F5", "E5", "D5", "G5", "C5"]
    for k, name in enumerate(melody):
        add_note(out, k * beat * 2, beat * 2, sounds._hz(name), 0.2, decay=1.5,
                        partials=(1.0, 0.6, 0.3, 0.15))
    for b, root in enumerate(["C3", "A2", "F2", "G2", "C3", "A2"]):
        for k in range(4):
            add_note(out, (b * 4 + k) * beat, beat * 0.9, sounds._hz(root) * (1.5 if k % 2 else 1),
                            0.25, decay=3.0, partials=(1.0, 0.5))
    return out


HOTEL_KEYS = [("F2", ("A3", "C4", "E4")), ("G2", ("B3", "D4", "F4")), ("A2", ("C4", "E4", "G4")),
              ("D2", ("F3", "A3", "C4")), ("Eb2", ("G3", "Bb3", "D4"))]


def hotel_music(level):
    """The hotel room's music of a level: slower and richer as the room gets grander."""
    def make(seconds):
        root, notes = HOTEL_KEYS[level]
        out = silence(seconds)
        bars = max(4, int(seconds // 2))
        beat = seconds / (bars * 4)
        for b in range(bars):
            t0 = b * 4 * beat
            shift = [1.0, 1.335, 1.122, 1.498][b % 4]
            for k in (0, 2):
                add_note(out, t0 + k * beat, beat * 1.8, sounds._hz(root) * shift, 0.26,
                                decay=2.0, partials=(1.0, 0.4))
            for name in notes:
                add_note(out, t0 + beat, beat * 2.5, sounds._hz(name) * shift, 0.07 + 0.01 * level,
                                decay=1.2, partials=(1.0, 0.3, 0.1 * level))
            if level >= 2:
                add_note(out, t0 + 3 * beat, beat, sounds._hz(notes[-1]) * 2 * shift, 0.1,
                                decay=3.0, partials=(1.0, 0.2))
        return out
    return make


def music_carnival(seconds):
    """The prize-wheel hall's waltz, on a calliope."""
    out = silence(seconds)
    bars = max(4, int(seconds / 1.5))
    beat = seconds / (bars * 3)
    tune = ["G4", "B4", "D5", "G5", "F#5", "D5", "E5", "C5", "A4", "B4", "G4", "D5"]
    for b in range(bars):
        root = ["G2", "D2", "C2", "D2"][b % 4]
        add_note(out, b * 3 * beat, beat, sounds._hz(root), 0.25, decay=3.0, partials=(1.0, 0.5))
        for k in (1, 2):
            add_note(out, (b * 3 + k) * beat, beat * 0.8, sounds._hz(root) * 3, 0.08, decay=4.0)
        add_note(out, b * 3 * beat, beat * 2.5, sounds._hz(tune[b % len(tune)]), 0.16,
                        decay=1.5, partials=(1.0, 0.0, 0.5, 0.0, 0.25))
    return out


MUSIC = {"theme": music_theme, "carnival": music_carnival,
         **{"hotel%d" % level: hotel_music(level) for level in range(5)}}
