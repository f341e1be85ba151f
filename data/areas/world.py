"""Pictures of the casino world: the casino map (room 150) with its 23 hot spots, each
drawn over its outline, lit and unlit, and the stamp that shows the place lit last; and
the talking heads of the ten characters.

The spots are read from world/mapspots.inc, the table the game itself is built from, so
that every spot's picture covers its outline; the place names come from the world's
texts (messages/world.txt).
"""
import math
import os
import re

import art
import sounds

from PIL import Image, ImageDraw, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
SPOTS_FILE = os.path.join(HERE, "..", "..", "world", "mapspots.inc")
TEXTS_FILE = os.path.join(HERE, "..", "messages", "world.txt")
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"

from art import CREAM, DARK_GOLD, GOLD, INK, LIGHT_GOLD, NAVY, WHITE

MAP_W, MAP_H = 640, 480
# Where the game puts the label and the stamp (world/casinomap.cpp).
LABEL_BOX = (477, 196, 605, 221)
STAMP_X, STAMP_Y = 495, 351
STAMP_W, STAMP_H, STAMP_CELS = 136, 104, 28


def read_spots():
    """The rows of world/mapspots.inc by room: (room, number, priority, view, x, y,
    highlight view, x, y, outline points)."""
    spots = {}
    row = re.compile(r"^\{(\d+), (\d+), (\d+), (\d+), (\d+), (\d+), (\d+), (\d+), (\d+), "
                     r"(\d+), \{([^}]*)\}\},")
    with open(SPOTS_FILE, encoding="utf-8") as f:
        for line in f:
            m = row.match(line.strip())
            if not m:
                continue
            v = [int(g) for g in m.groups()[:10]]
            values = [int(n) for n in m.group(11).replace(" ", "").split(",") if n]
            if len(values) != v[9]:
                raise ValueError("spot %d: %d outline numbers, count %d" % (v[0], len(values), v[9]))
            points = list(zip(values[0::2], values[1::2]))
            spots[v[0]] = {"room": v[0], "number": v[1], "priority": v[2], "view": v[3],
                           "x": v[4], "y": v[5], "hview": v[6], "hx": v[7], "hy": v[8],
                           "outline": points}
    if len(spots) != 23:
        raise ValueError("the map has %d spots, not 23" % len(spots))
    return spots


def read_texts():
    texts = {}
    with open(TEXTS_FILE, encoding="cp1252") as f:
        for line in f:
            if line.startswith("#"):
                continue
            fields = line.rstrip("\n").split("\t")
            if len(fields) == 12:
                key = tuple(int(fields[i]) for i in (0, 2, 4, 6, 8))
                texts[key] = fields[11]
    return texts


SPOTS = read_spots()
TEXTS = read_texts()

# The label text of each place (world/casinomap.cpp's table).
PLACE_KEYS = {0: (0, 32, 2, 1, 1), 1: (0, 47, 2, 1, 1), 2: (0, 46, 2, 1, 1), 3: (0, 45, 2, 1, 2),
              4: (0, 42, 2, 1, 1), 5: (0, 39, 2, 1, 1), 6: (0, 40, 2, 1, 1), 7: (0, 29, 2, 1, 1),
              8: (0, 28, 2, 1, 1), 9: (0, 30, 2, 1, 1), 10: (0, 33, 2, 1, 1), 11: (0, 44, 2, 1, 1),
              12: (0, 45, 2, 1, 1), 13: (0, 31, 2, 1, 1), 16: (0, 41, 2, 1, 1),
              17: (0, 35, 2, 1, 1), 18: (0, 36, 2, 1, 1), 19: (0, 38, 2, 1, 1),
              20: (0, 37, 2, 1, 1), 21: (0, 34, 2, 1, 1), 22: (0, 66, 2, 1, 1),
              23: (160, 27, 1, 429, 1), 24: (0, 97, 2, 1, 1)}


def place_name(place):
    key = PLACE_KEYS.get(place)
    return TEXTS.get(key, "") if key else ""


# The colour of each place's building.
PLACE_COLOURS = {711: (150, 60, 150), 380: (70, 110, 170), 370: (200, 90, 120),
                 832: (190, 80, 40), 800: (60, 140, 120), 350: (70, 150, 70),
                 351: (120, 90, 170), 451: (30, 120, 70), 501: (170, 40, 40),
                 551: (40, 100, 40), 401: (30, 90, 140), 820: (200, 70, 150),
                 830: (210, 140, 40), 601: (180, 120, 30), 390: (225, 215, 235),
                 360: (140, 70, 40), 361: (90, 60, 120), 352: (170, 100, 50),
                 362: (120, 70, 50), 200: (60, 90, 150), 340: (150, 150, 160),
                 101: (110, 40, 60), 900: (24, 40, 96)}


def outline_of(room):
    """The outline a spot's pictures cover: its own, but 360 and 361 each lie where the
    other's outline is, so each takes the other's."""
    if room == 360:
        return SPOTS[361]["outline"]
    if room == 361:
        return SPOTS[360]["outline"]
    return SPOTS[room]["outline"]


def bounds(points):
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    return min(xs), min(ys), max(xs), max(ys)


def normal_box(room):
    """Where the spot's normal picture lies: from its position (or the outline, where that
    reaches further left or up) to the far corner of its outline; (left, top, width,
    height). Its origin is the spot's position inside it."""
    s = SPOTS[room]
    points = outline_of(room)
    if not points:
        return s["x"], s["y"], 34, 44  # the elevator: a small door, never lit
    left, top, right, bottom = bounds(points)
    left, top = min(left, s["x"]), min(top, s["y"])
    return left, top, right - left + 1, bottom - top + 1


def normal_size(room):
    return normal_box(room)[2:]


def normal_origin(room):
    left, top, _, _ = normal_box(room)
    return SPOTS[room]["x"] - left, SPOTS[room]["y"] - top


def lit_size(room):
    s = SPOTS[room]
    points = outline_of(room) or [(s["x"], s["y"]), (s["x"] + 33, s["y"] + 43)]
    _, _, right, bottom = bounds(points)
    return max(right - s["hx"] + 1, 24), max(bottom - s["hy"] + 1, 24)


def shade(colour, k):
    return tuple(max(0, min(255, int(c * k))) for c in colour)


# The icon of each spot's room (drawn on the building when it is large enough).
ROOM_ICONS = {711: "slots", 380: "bell", 370: "gift", 832: "dome", 800: "letters", 350: "plate",
              351: "plate", 451: "cards", 501: "dice", 551: "wheel", 401: "chips", 820: "heart",
              830: "mic", 601: "wheel", 390: "rings", 360: "glass", 361: "glass", 352: "plate",
              362: "glass", 200: "bed", 101: "doors"}


def icon_image(kind, size):
    """The icon drawn at 72 x 56 and scaled to fit a box of size (w, h)."""
    icon = Image.new("RGBA", (72, 56), (0, 0, 0, 0))
    draw_icon(ImageDraw.Draw(icon), kind, 36, 28)
    k = min(size[0] / 72.0, size[1] / 56.0, 1.0)
    return icon.resize((max(1, int(72 * k)), max(1, int(56 * k))), Image.NEAREST)


def draw_building(image, room, points, colour, dx, dy, lit=False):
    d = ImageDraw.Draw(image)
    pts = [(x - dx, y - dy) for x, y in points]
    fill = shade(colour, 1.3) if lit else colour
    edge = WHITE if lit else shade(colour, 0.5)
    d.polygon(pts, fill=fill)
    d.line(pts + [pts[0]], fill=edge, width=2)
    left, top, right, bottom = bounds(pts)
    kind = ROOM_ICONS.get(room)
    if kind and right - left >= 36 and bottom - top >= 24:
        icon = icon_image(kind, ((right - left) * 0.55, (bottom - top) * 0.6))
        cx = sum(p[0] for p in pts[:-1]) / max(1, len(pts) - 1)
        cy = sum(p[1] for p in pts[:-1]) / max(1, len(pts) - 1)
        # Only the part inside the building shows.
        mask = Image.new("L", image.size, 0)
        ImageDraw.Draw(mask).polygon(pts, fill=255)
        layer = Image.new("RGBA", image.size, (0, 0, 0, 0))
        layer.paste(icon, (int(cx - icon.width / 2), int(cy - icon.height / 2)))
        layer.putalpha(Image.composite(layer.getchannel("A"), mask, mask))
        image.alpha_composite(layer)


def pattern_mapspot(width, height, argument):
    """A spot's normal picture: its building over its outline; transparent around it."""
    room = int(argument)
    if (width, height) != normal_size(room):
        raise ValueError("spot %d is %dx%d, not %dx%d" % ((room, width, height) + normal_size(room)))
    left, top, _, _ = normal_box(room)
    image = Image.new("RGBA", (width, height), (0, 0, 0, 0))
    d = ImageDraw.Draw(image)
    points = outline_of(room)
    if room == 900:
        draw_billboard(d, points, left, top, lit=False)
    elif points:
        draw_building(image, room, points, PLACE_COLOURS[room], left, top)
    else:
        draw_elevator(d, width, height, lit=False)
    return image


def pattern_maplit(width, height, argument):
    """A spot's lit picture: the building glowing, and a gold marker above it."""
    room = int(argument)
    if (width, height) != lit_size(room):
        raise ValueError("lit spot %d is %dx%d, not %dx%d" % ((room, width, height) + lit_size(room)))
    s = SPOTS[room]
    image = Image.new("RGBA", (width, height), (0, 0, 0, 0))
    d = ImageDraw.Draw(image)
    points = outline_of(room)
    if room == 900:
        draw_billboard(d, points, s["hx"], s["hy"], lit=True)
        return image
    if not points:
        draw_elevator(d, width, height, lit=True)
        return image
    glow = [(x - s["hx"], y - s["hy"]) for x, y in points]
    d.line(glow + [glow[0]], fill=(255, 240, 160, 160), width=6)
    draw_building(image, room, points, PLACE_COLOURS[room], s["hx"], s["hy"], lit=True)
    left, top, right, _ = bounds(glow)
    cx = (left + right) // 2
    if top >= 20:  # a gold pin just above the building
        y0 = top - 20
        d.line([(cx, y0 + 12), (cx, top - 1)], fill=LIGHT_GOLD, width=2)
        d.polygon([(cx - 7, y0), (cx + 7, y0), (cx + 7, y0 + 9), (cx, y0 + 15), (cx - 7, y0 + 9)],
                  fill=GOLD, outline=INK)
        d.ellipse([cx - 2, y0 + 3, cx + 2, y0 + 7], fill=WHITE)
    return image


def draw_billboard(d, points, dx, dy, lit):
    pts = [(x - dx, y - dy) for x, y in points]
    d.polygon(pts, fill=(40, 60, 130) if lit else NAVY)
    d.line(pts, fill=LIGHT_GOLD if lit else GOLD, width=3)
    left, top, right, bottom = bounds(pts)
    title = ImageFont.truetype(BOLD, 22)
    sub = ImageFont.truetype(FONT, 12)
    cx = (left + right) // 2
    d.text((cx, top + 62), "VELKO", font=title, fill=LIGHT_GOLD if lit else GOLD, anchor="mm")
    d.text((cx, top + 88), "CASINO", font=title, fill=LIGHT_GOLD if lit else GOLD, anchor="mm")
    d.text((cx, top + 116), "Hotel & Resort", font=sub, fill=WHITE if lit else CREAM, anchor="mm")
    for i in range(9):  # bulbs round the sign
        a = math.pi * (0.15 + 0.7 * i / 8)
        x = cx + int(60 * math.cos(a + math.pi))
        y = top + 140 - int(20 * math.sin(a))
        d.ellipse([x - 2, y - 2, x + 2, y + 2], fill=WHITE if lit else LIGHT_GOLD)


def draw_elevator(d, width, height, lit):
    frame = (200, 200, 210) if lit else (150, 150, 160)
    d.rectangle([0, 0, width - 1, height - 1], fill=frame, outline=INK)
    d.rectangle([4, 6, width // 2 - 1, height - 3], fill=(90, 90, 100))
    d.rectangle([width // 2 + 1, 6, width - 5, height - 3], fill=(90, 90, 100))
    d.polygon([(width // 2 - 4, 4), (width // 2 + 4, 4), (width // 2, 1)], fill=INK)


def pattern_casinomap(width, height):
    """The hotel-casino from above at night: a patterned carpet, the walkways between
    the places, the frame, and the plates behind the label and the stamp."""
    image = Image.new("RGBA", (width, height), (18, 30, 44, 255))
    d = ImageDraw.Draw(image)
    for y in range(0, height, 16):  # the carpet's diamonds
        for x in range(0, width, 16):
            c = (26, 44, 60) if (x // 16 + y // 16) % 2 else (22, 38, 52)
            d.polygon([(x + 8, y), (x + 16, y + 8), (x + 8, y + 16), (x, y + 8)], fill=c)
    # Walkways: broad lanes between the places, lit gold at the edges.
    lanes = [[(0, 250), (120, 236), (300, 232), (470, 250), (640, 262)],
             [(210, 110), (232, 168), (300, 240), (330, 350), (300, 470)],
             [(60, 60), (200, 100), (300, 130), (420, 150), (560, 200)],
             [(100, 300), (160, 360), (220, 420), (150, 470)]]
    for lane in lanes:
        d.line(lane, fill=(92, 74, 40), width=22, joint="curve")
        d.line(lane, fill=(58, 52, 48), width=16, joint="curve")
    d.rectangle([0, 0, width - 1, height - 1], outline=GOLD, width=3)
    d.rectangle([3, 3, width - 4, height - 4], outline=DARK_GOLD, width=1)
    # The label's plate.
    d.rounded_rectangle(LABEL_BOX, radius=5, fill=NAVY, outline=GOLD, width=2)
    # The stamp's mount.
    d.rounded_rectangle([STAMP_X - 6, STAMP_Y - 6, STAMP_X + STAMP_W + 5, STAMP_Y + STAMP_H + 5],
                        radius=6, fill=(60, 46, 24), outline=GOLD, width=2)
    hint = ImageFont.truetype(FONT, 11)
    d.text((12, 463), "Point at a place to see it; click to go there.", font=hint, fill=CREAM)
    return image


# ---------------------------------------------------------------------------------------
# The stamp (view 15126): a card for each place, cel = place number; cels 21 and 24 to 27
# are the hotel room at its levels 0 to 4.

STAMP_ICONS = {0: "slots", 1: "bell", 2: "gift", 3: "dome", 4: "letters", 5: "plate",
               6: "plate", 7: "cards", 8: "dice", 9: "wheel", 10: "chips", 11: "heart",
               12: "mic", 13: "wheel", 16: "rings", 17: "glass", 18: "glass", 19: "plate",
               20: "glass", 21: "bed", 22: "doors", 23: "doors", 24: "bed", 25: "bed",
               26: "bed", 27: "bed"}
HOTEL_LEVEL_OF_CEL = {21: 0, 24: 1, 25: 2, 26: 3, 27: 4}


def draw_icon(d, kind, cx, cy, level=0):
    if kind == "slots":
        d.rounded_rectangle([cx - 26, cy - 22, cx + 26, cy + 22], radius=5, fill=(170, 30, 40), outline=INK)
        for i in range(3):
            x = cx - 20 + i * 14
            d.rectangle([x, cy - 12, x + 11, cy + 8], fill=WHITE, outline=INK)
            d.text((x + 6, cy - 2), "7", font=ImageFont.truetype(BOLD, 13), fill=(200, 20, 20), anchor="mm")
        d.line([(cx + 30, cy - 16), (cx + 30, cy + 6)], fill=INK, width=3)
        d.ellipse([cx + 26, cy - 22, cx + 34, cy - 14], fill=(220, 40, 40))
    elif kind == "bell":
        d.pieslice([cx - 20, cy - 18, cx + 20, cy + 22], 180, 360, fill=GOLD, outline=INK)
        d.rectangle([cx - 26, cy + 2, cx + 26, cy + 8], fill=DARK_GOLD, outline=INK)
        d.ellipse([cx - 4, cy - 24, cx + 4, cy - 16], fill=GOLD, outline=INK)
    elif kind == "gift":
        d.rectangle([cx - 20, cy - 12, cx + 20, cy + 20], fill=(200, 60, 90), outline=INK)
        d.rectangle([cx - 4, cy - 12, cx + 4, cy + 20], fill=GOLD)
        d.ellipse([cx - 16, cy - 24, cx, cy - 10], outline=GOLD, width=3)
        d.ellipse([cx, cy - 24, cx + 16, cy - 10], outline=GOLD, width=3)
    elif kind == "dome":
        d.pieslice([cx - 28, cy - 22, cx + 28, cy + 30], 180, 360, fill=(200, 90, 40), outline=INK)
        d.rectangle([cx - 30, cy + 4, cx + 30, cy + 16], fill=(120, 50, 30), outline=INK)
        d.arc([cx - 10, cy - 10, cx + 10, cy + 4], 20, 160, fill=WHITE, width=3)
    elif kind == "letters":
        font = ImageFont.truetype(BOLD, 16)
        for i, ch in enumerate("ABC"):
            x = cx - 30 + i * 21
            d.rectangle([x, cy - 12, x + 18, cy + 8], fill=CREAM, outline=INK)
            d.text((x + 9, cy - 2), ch, font=font, fill=INK, anchor="mm")
    elif kind == "plate":
        d.ellipse([cx - 22, cy - 18, cx + 22, cy + 18], fill=WHITE, outline=INK)
        d.ellipse([cx - 14, cy - 11, cx + 14, cy + 11], outline=(200, 200, 190))
        d.line([(cx - 32, cy - 16), (cx - 32, cy + 18)], fill=(160, 160, 170), width=3)
        d.line([(cx + 32, cy - 16), (cx + 32, cy + 18)], fill=(160, 160, 170), width=3)
    elif kind == "cards":
        for i, (suit, colour) in enumerate((("A", INK), ("K", (200, 20, 20)))):
            x = cx - 24 + i * 18
            d.rounded_rectangle([x, cy - 22 + i * 4, x + 28, cy + 18 + i * 4], radius=3, fill=WHITE, outline=INK)
            d.text((x + 14, cy + i * 4), suit, font=ImageFont.truetype(BOLD, 16), fill=colour, anchor="mm")
    elif kind == "dice":
        for i, pips in enumerate((5, 3)):
            x0, y0 = cx - 28 + i * 30, cy - 14 + i * 4
            d.rounded_rectangle([x0, y0, x0 + 24, y0 + 24], radius=4, fill=(230, 30, 40), outline=INK)
            spots = {5: [(6, 6), (18, 6), (12, 12), (6, 18), (18, 18)], 3: [(6, 6), (12, 12), (18, 18)]}
            for px, py in spots[pips]:
                d.ellipse([x0 + px - 2, y0 + py - 2, x0 + px + 2, y0 + py + 2], fill=WHITE)
    elif kind == "wheel":
        d.ellipse([cx - 24, cy - 24, cx + 24, cy + 24], fill=(60, 30, 20), outline=GOLD, width=2)
        for i in range(12):
            a0, a1 = i * 30, i * 30 + 30
            d.pieslice([cx - 20, cy - 20, cx + 20, cy + 20], a0, a1,
                       fill=(200, 20, 20) if i % 2 else INK)
        d.ellipse([cx - 6, cy - 6, cx + 6, cy + 6], fill=GOLD)
    elif kind == "chips":
        for i, c in enumerate(((200, 20, 20), (30, 90, 200), (30, 150, 60))):
            x = cx - 26 + i * 18
            d.ellipse([x, cy - 10, x + 22, cy + 12], fill=c, outline=INK)
            d.ellipse([x + 6, cy - 4, x + 16, cy + 6], fill=WHITE)
    elif kind == "heart":
        d.polygon([(cx, cy + 20), (cx - 22, cy - 2), (cx - 14, cy - 18), (cx, cy - 8),
                   (cx + 14, cy - 18), (cx + 22, cy - 2)], fill=(220, 50, 110), outline=INK)
    elif kind == "mic":
        d.rounded_rectangle([cx - 8, cy - 24, cx + 8, cy + 2], radius=8, fill=(160, 160, 170), outline=INK)
        d.line([(cx, cy + 2), (cx, cy + 20)], fill=INK, width=3)
        d.line([(cx - 12, cy + 20), (cx + 12, cy + 20)], fill=INK, width=3)
    elif kind == "rings":
        d.ellipse([cx - 24, cy - 12, cx + 4, cy + 16], outline=GOLD, width=5)
        d.ellipse([cx - 4, cy - 12, cx + 24, cy + 16], outline=LIGHT_GOLD, width=5)
    elif kind == "glass":
        d.polygon([(cx - 18, cy - 20), (cx + 18, cy - 20), (cx, cy + 2)], fill=(120, 200, 230), outline=INK)
        d.line([(cx, cy + 2), (cx, cy + 20)], fill=INK, width=2)
        d.line([(cx - 10, cy + 20), (cx + 10, cy + 20)], fill=INK, width=3)
        d.ellipse([cx + 6, cy - 26, cx + 14, cy - 18], fill=(40, 160, 40))
    elif kind == "bed":
        frame = [(130, 90, 60), (150, 100, 60), (120, 40, 60), (90, 40, 120), (200, 160, 64)][level]
        d.rectangle([cx - 30, cy - 4, cx + 30, cy + 14], fill=frame, outline=INK)
        d.rectangle([cx - 30, cy - 18, cx - 24, cy + 20], fill=frame, outline=INK)
        d.rectangle([cx - 22, cy - 10, cx - 6, cy - 2], fill=WHITE, outline=INK)
        for i in range(level + 1):  # stars for the room's grade
            x = cx - 2 + i * 8
            d.text((x, cy - 16), "*", font=ImageFont.truetype(BOLD, 14), fill=LIGHT_GOLD, anchor="mm")
    elif kind == "doors":
        d.rectangle([cx - 22, cy - 22, cx + 22, cy + 22], fill=(110, 40, 60), outline=INK)
        d.rectangle([cx - 18, cy - 12, cx - 1, cy + 22], fill=(200, 180, 120), outline=INK)
        d.rectangle([cx + 1, cy - 12, cx + 18, cy + 22], fill=(200, 180, 120), outline=INK)
        d.polygon([(cx - 28, cy - 14), (cx + 28, cy - 14), (cx + 22, cy - 24), (cx - 22, cy - 24)], fill=GOLD)


def stamp_cel(cel):
    image = Image.new("RGBA", (STAMP_W, STAMP_H), CREAM + (255,))
    d = ImageDraw.Draw(image)
    d.rectangle([0, 0, STAMP_W - 1, STAMP_H - 1], outline=DARK_GOLD, width=2)
    d.rectangle([4, 4, STAMP_W - 5, STAMP_H - 23], fill=(30, 48, 70))
    kind = STAMP_ICONS.get(cel)
    if cel in HOTEL_LEVEL_OF_CEL:
        level = HOTEL_LEVEL_OF_CEL[cel]
        name = place_name(21)
        caption = TEXTS.get((0, 61, 7, 208, level + 1), name)
    else:
        level = 0
        caption = place_name(cel)
    if kind:
        draw_icon(d, kind, STAMP_W // 2, (STAMP_H - 20) // 2, level)
    font = ImageFont.truetype(FONT, 11)
    while caption and d.textlength(caption, font=font) > STAMP_W - 8:
        caption = caption[:-1]
    d.text((STAMP_W // 2, STAMP_H - 11), caption, font=font, fill=INK, anchor="mm")
    return image


def pattern_mapstamp(width, height):
    if (width, height) != (STAMP_W * STAMP_CELS, STAMP_H):
        raise ValueError("the stamp is %dx%d" % (STAMP_W * STAMP_CELS, STAMP_H))
    image = Image.new("RGBA", (width, height), (0, 0, 0, 0))
    for cel in range(STAMP_CELS):
        image.paste(stamp_cel(cel), (cel * STAMP_W, 0))
    return image


# ---------------------------------------------------------------------------------------
# The ten characters' heads (views 9010 to 9110): the talking head of art.py dressed in
# each character's colours.

PERSONA_LOOKS = [
    # skin, skin shade, hair, iris, jacket, vest, bow
    ((236, 188, 150), (206, 152, 116), (84, 52, 30), (58, 96, 66), (28, 30, 44), (120, 24, 32), (160, 20, 28)),
    ((248, 208, 176), (218, 170, 140), (220, 180, 90), (60, 90, 160), (120, 30, 80), (240, 200, 220), (200, 40, 120)),
    ((196, 140, 100), (166, 110, 76), (30, 24, 20), (70, 50, 30), (40, 70, 40), (200, 170, 80), (40, 120, 40)),
    ((150, 100, 70), (120, 76, 50), (20, 16, 14), (60, 40, 24), (60, 40, 100), (220, 220, 230), (120, 60, 180)),
    ((240, 196, 160), (210, 160, 126), (170, 70, 30), (40, 110, 60), (30, 60, 110), (230, 230, 230), (20, 40, 120)),
    ((244, 204, 170), (214, 166, 134), (120, 40, 20), (50, 120, 110), (20, 90, 90), (250, 240, 200), (200, 120, 20)),
    ((226, 176, 136), (196, 142, 106), (120, 120, 120), (70, 70, 90), (80, 60, 40), (160, 110, 60), (90, 40, 20)),
    ((250, 214, 186), (220, 178, 150), (240, 220, 150), (80, 140, 200), (170, 40, 40), (250, 250, 250), (240, 200, 40)),
    ((210, 160, 120), (180, 126, 90), (50, 36, 28), (40, 60, 40), (50, 50, 50), (140, 20, 20), (20, 20, 20)),
    ((120, 80, 56), (96, 60, 40), (10, 10, 10), (50, 30, 20), (200, 180, 60), (40, 40, 40), (200, 30, 30)),
]


def pattern_personahead(width, height, argument):
    looks = PERSONA_LOOKS[int(argument)]
    names = ("SKIN", "SKIN_SHADE", "HAIR", "IRIS", "JACKET", "VEST", "BOW")
    saved = {n: getattr(art, n) for n in names}
    try:
        for n, value in zip(names, looks):
            setattr(art, n, value)
        return art.pattern_talker(width, height)
    finally:
        for n, value in saved.items():
            setattr(art, n, value)


# ---------------------------------------------------------------------------------------
# The casino music (sound 30001): a bright swing in C over eight bars, looping whole.

_CASINO_BARS = [  # (bass, chord, tune as (beat, note, beats))
    ("C2", ("E4", "G4", "B4"), [(0, "G4", 0.5), (0.5, "A4", 0.5), (1, "C5", 1), (2, "E5", 1.5), (3.5, "D5", 0.5)]),
    ("A2", ("E4", "G4", "C5"), [(0, "C5", 1), (1, "A4", 1), (2, "G4", 2)]),
    ("D2", ("F4", "A4", "C5"), [(0, "F4", 0.5), (0.5, "A4", 0.5), (1, "D5", 1), (2, "C5", 1), (3, "A4", 1)]),
    ("G2", ("F4", "B4", "D5"), [(0, "B4", 1.5), (1.5, "A4", 0.5), (2, "G4", 2)]),
    ("E2", ("G4", "B4", "D5"), [(0, "E5", 1), (1, "D5", 0.5), (1.5, "B4", 0.5), (2, "G4", 2)]),
    ("A2", ("G4", "C5", "E5"), [(0, "A4", 1), (1, "C5", 1), (2, "E5", 1), (3, "G5", 1)]),
    ("D2", ("F4", "A4", "C5"), [(0, "F5", 1.5), (1.5, "E5", 0.5), (2, "D5", 1), (3, "B4", 1)]),
    ("G2", ("F4", "B4", "D5"), [(0, "C5", 2), (2, "G4", 1), (3, "B4", 1)]),
]


def music_casino(seconds):
    bars = max(8, int(round(seconds / 2.0)) // 8 * 8)
    beat = seconds / (bars * 4)
    out = [0.0] * int(seconds * sounds.RATE)
    for b in range(bars):
        bass, chord, tune = _CASINO_BARS[b % len(_CASINO_BARS)]
        t0 = b * 4 * beat
        for k in range(4):
            hz = sounds._hz(bass) * (1.5 if k % 2 else 1.0)
            sounds.add_note(out, t0 + k * beat, beat * 0.9, hz, 0.28, decay=3.5,
                            partials=(1.0, 0.5, 0.2))
        for k in (1, 3):
            for name in chord:
                sounds.add_note(out, t0 + (k + 0.5) * beat, beat * 0.45, sounds._hz(name), 0.08,
                                decay=6.0, partials=(1.0, 0.3))
        for start, name, length in tune:
            sounds.add_note(out, t0 + start * beat, length * beat, sounds._hz(name), 0.15,
                            decay=2.5, partials=(1.0, 0.35, 0.2))
    return out


MUSIC = {"casino": music_casino}

PATTERNS = {"casinomap": pattern_casinomap, "mapspot": pattern_mapspot, "maplit": pattern_maplit,
            "mapstamp": pattern_mapstamp, "personahead": pattern_personahead}
