"""Pictures of the craps room (500): the hall, the table with its layout drawn on the
spots' own areas (tablegames/craps/crapsrules.cpp), the dice and the dice panel, the
point puck, the throw, the markers of buy, lay, won and returned bets, and the
entrance's view of the table."""
from PIL import Image, ImageDraw

import area__tablekit as kit

TABLE_TOP = 160
BOX_NUMBERS = (4, 5, 6, 8, 9, 10)
BOX_EDGES = ((234, 256), (256, 279), (279, 302), (302, 325), (325, 348), (348, 370))
PUCK_X = (232, 255, 278, 300, 323, 346)
PIPS = {
    1: [(0.5, 0.5)], 2: [(0.25, 0.25), (0.75, 0.75)],
    3: [(0.25, 0.25), (0.5, 0.5), (0.75, 0.75)],
    4: [(0.25, 0.25), (0.75, 0.25), (0.25, 0.75), (0.75, 0.75)],
    5: [(0.25, 0.25), (0.75, 0.25), (0.5, 0.5), (0.25, 0.75), (0.75, 0.75)],
    6: [(0.25, 0.22), (0.75, 0.22), (0.25, 0.5), (0.75, 0.5), (0.25, 0.78), (0.75, 0.78)],
}


def die(d, box, face, body=(236, 30, 40, 255), pip=kit.WHITE):
    x0, y0, x1, y1 = box
    d.rounded_rectangle(box, radius=max(2, (x1 - x0) // 6), fill=body, outline=kit.INK)
    r = max(1.5, (x1 - x0) / 11)
    for fx, fy in PIPS[face]:
        cx, cy = x0 + (x1 - x0) * fx, y0 + (y1 - y0) * fy
        d.ellipse([cx - r, cy - r, cx + r, cy + r], fill=pip)


def pattern_crapshall(width, height):
    """The room picture (50201)."""
    return kit.table_room(width, height, 410, (48, 416, 522, 479), 447, seed=9)


def pattern_crapsbalcony(width, height):
    """View 50200 at (0, 0): the balcony rail over the hall behind the table."""
    image = Image.new("RGBA", (width, height), kit.CLEAR)
    d = ImageDraw.Draw(image)
    d.rectangle([0, height - 14, width - 1, height - 1], fill=kit.DARK_GOLD)
    d.line([0, height - 14, width, height - 14], fill=kit.LIGHT_GOLD)
    for x in range(6, width, 22):
        d.rectangle([x, height - 40, x + 5, height - 14], fill=kit.GOLD)
    d.rectangle([0, height - 44, width - 1, height - 40], fill=kit.LIGHT_GOLD)
    return image


def _label(d, box, text, size=11, fill=kit.WHITE, condensed=True):
    kit.text_centred(d, box, text, kit.font(size, condensed=condensed), fill)


def pattern_crapstable(width, height):
    """The table (500, at (0, 160)), the spots drawn where the table lays them."""
    image = Image.new("RGBA", (width, height), kit.CLEAR)
    d = ImageDraw.Draw(image)
    kit.felt(d, (0, 0, width - 1, height - 1), radius=40)
    t = TABLE_TOP

    def box(l, top, r, b, fill=None, outline=kit.FELT_LINE):
        d.rectangle([l, top - t, r, b - t], fill=fill, outline=outline)
        return (l, top - t, r, b - t)

    # The proposition bets in the middle.
    red = (150, 24, 28, 255)
    _label(d, box(131, 222, 223, 241, red), "SEVEN 4 FOR 1", 10)
    for l, top, r, b, faces, pays in ((130, 244, 176, 271, 3, "9:1"), (179, 244, 225, 271, 5, "7:1"),
                                      (130, 274, 176, 303, 4, "9:1"), (179, 274, 225, 303, 2, "7:1")):
        bx = box(l, top, r, b, kit.FELT_DARK)
        die(d, (bx[0] + 3, bx[1] + 4, bx[0] + 17, bx[1] + 18), faces)
        die(d, (bx[0] + 19, bx[1] + 4, bx[0] + 33, bx[1] + 18), faces)
        _label(d, (bx[0] + 33, bx[1], bx[2], bx[3]), pays, 9)
    for l, r, faces, pays in ((130, 160, (1, 2), "15:1"), (162, 193, (1, 1), "30:1"),
                              (196, 225, (6, 6), "30:1")):
        bx = box(l, 306, r, 334, kit.FELT_DARK)
        die(d, (bx[0] + 2, bx[1] + 2, bx[0] + 13, bx[1] + 13), faces[0])
        die(d, (bx[0] + 15, bx[1] + 2, bx[0] + 26, bx[1] + 13), faces[1])
        _label(d, (bx[0], bx[1] + 14, bx[2], bx[3]), pays, 9)
    bx = box(130, 337, 225, 365, kit.FELT_DARK)
    die(d, (bx[0] + 4, bx[1] + 7, bx[0] + 18, bx[1] + 21), 5)
    die(d, (bx[0] + 20, bx[1] + 7, bx[0] + 34, bx[1] + 21), 6)
    _label(d, (bx[0] + 34, bx[1], bx[2], bx[3]), "11 15:1", 10)
    _label(d, box(130, 368, 225, 389, red), "ANY CRAPS 7:1", 10)
    # The box numbers: lay, buy and place rows over each number.
    numbers = kit.font(15)
    for n, (l, r) in zip(BOX_NUMBERS, BOX_EDGES):
        box(l, 200, r, 215, kit.FELT_DARK)
        _label(d, (l, 200 - t, r, 215 - t), "LAY", 8)
        box(l, 216, r, 230)
        box(l, 231, r, 242, kit.FELT_DARK)
        _label(d, (l, 231 - t, r, 242 - t), "BUY", 8)
        bx = box(l, 243, r, 270)
        _label(d, (bx[0], bx[1] + 10, bx[2], bx[3]), str(n), 15)
    box(371, 203, 394, 268, kit.FELT_DARK)
    for k, ch in enumerate("DONTCOME"):
        y = 205 + k * 8 - t
        _label(d, (371, y, 394, y + 8), ch, 8)
    _label(d, box(234, 272, 394, 310), "COME", 22, kit.LIGHT_GOLD, condensed=False)
    fb = box(234, 313, 394, 351)
    _label(d, (fb[0], fb[1] + 2, 354, fb[1] + 22), "2 3 4 9 10 11 12", 11)
    _label(d, (fb[0], fb[1] + 20, 354, fb[3]), "FIELD: 2, 12 PAY DOUBLE", 9, kit.LIGHT_GOLD)
    _label(d, box(234, 354, 351, 370, kit.FELT_DARK), "DON'T PASS BAR 12", 10)
    _label(d, box(234, 371, 385, 389, kit.FELT), "PASS LINE", 14, kit.LIGHT_GOLD, False)
    box(234, 391, 385, 400, kit.FELT_DARK)
    d.polygon([(356, 334 - t), (395, 334 - t), (395, 368 - t), (356, 368 - t)],
              fill=(150, 24, 28, 255), outline=kit.FELT_LINE)
    _label(d, (356, 334 - t, 395, 368 - t), "6", 18)
    d.rectangle([387, 312 - t, 412, 347 - t], fill=(150, 24, 28, 255), outline=kit.FELT_LINE)
    _label(d, (387, 312 - t, 412, 347 - t), "8", 18)
    # The winnings tray on the left and the panel's place on the right.
    d.rounded_rectangle([15, 300 - t, 115, 400 - t], radius=8, fill=kit.FELT_DARK,
                        outline=kit.GOLD, width=2)
    _label(d, (15, 302 - t, 115, 318 - t), "WINNINGS", 11, kit.LIGHT_GOLD)
    _label(d, (15, 384 - t, 115, 399 - t), "click to collect", 9)
    return image


def pattern_crapsdie(width, height, face):
    """A die on the table (50075 + 5v, 50105 + 5v) or on the panel (50145 + 5v)."""
    image = Image.new("RGBA", (width, height), kit.CLEAR)
    die(ImageDraw.Draw(image), (0, 0, width - 1, height - 1), int(face))
    return image


def pattern_crapspanel(width, height):
    """The dice panel's frame (50145, at (442, 300)): the panel dice stand in it."""
    image = Image.new("RGBA", (width, height), kit.CLEAR)
    d = ImageDraw.Draw(image)
    d.rounded_rectangle([0, 0, width - 1, height - 1], radius=8, fill=kit.NAVY, outline=kit.GOLD,
                        width=2)
    _label(d, (4, 4, 32, 20), "LAST", 9, kit.LIGHT_GOLD)
    _label(d, (4, 20, 32, 36), "ROLL", 9, kit.LIGHT_GOLD)
    _label(d, (4, height - 26, 32, height - 6), "click", 8)
    return image


def pattern_crapsrolling(width, height):
    """The sign over the panel during a throw (50140)."""
    image = pattern_crapspanel(width, height)
    d = ImageDraw.Draw(image)
    d.rounded_rectangle([30, 10, width - 6, height - 10], radius=6, fill=kit.DARK_RED)
    _label(d, (30, 10, width - 6, height - 10), "ROLLING", 10, kit.LIGHT_GOLD)
    return image


def pattern_crapspuck(width, height, side):
    """The point puck: 50000 its black OFF side, 50005 .. 50030 its white ON side."""
    on = side == "on"
    image = Image.new("RGBA", (width, height), kit.CLEAR)
    d = ImageDraw.Draw(image)
    d.ellipse([0, 0, width - 1, height - 1], fill=kit.WHITE if on else kit.BLACK,
              outline=kit.GOLD, width=2)
    _label(d, (0, 0, width, height), "ON" if on else "OFF", 9, kit.INK if on else kit.WHITE)
    return image


def pattern_crapsthrow(width, height):
    """The throw (50190): 20 cels side by side, the two dice tumbling from the stick's
    end at the left over the table to where they rest (416, 205 and 450, 216)."""
    cels = 20
    w = width // cels
    image = Image.new("RGBA", (width, height), kit.CLEAR)
    d = ImageDraw.Draw(image)
    start, end = (60, 72), (416, 88)
    for k in range(cels):
        f = k / (cels - 1)
        x = start[0] + (end[0] - start[0]) * f
        y = start[1] + (end[1] - start[1]) * f - 64 * f * (1 - f) * 4 * (1 if k < 14 else 0.3)
        size = 22
        for i, (dx, dy) in enumerate(((0, 0), (34, 11))):
            face = 1 + (k * (3 + i) + i) % 6
            cx = k * w + x + dx * f
            cy = y + dy * f
            d.rounded_rectangle([cx, cy, cx + size, cy + size], radius=4,
                                fill=(236, 30, 40, 255), outline=kit.INK)
            for fx, fy in PIPS[face]:
                px, py = cx + size * fx, cy + size * fy
                d.ellipse([px - 2, py - 2, px + 2, py + 2], fill=kit.WHITE)
            if k < cels - 1:
                d.line([cx - 14 * (1 - f), cy + size / 2, cx - 2, cy + size / 2],
                       fill=(255, 255, 255, 70), width=2)
    return image


def pattern_crapsmarker(width, height, kind):
    """A bet shown as one picture: buy (50035), lay (50040), a won place or
    place-to-lose bet (50045); and the returned-odds sign (50185)."""
    image = Image.new("RGBA", (width, height), kit.CLEAR)
    d = ImageDraw.Draw(image)
    colours = {"buy": (40, 90, 200, 255), "lay": (200, 120, 20, 255), "won": kit.GOLD,
               "returned": kit.NAVY}
    d.rounded_rectangle([0, 0, width - 1, height - 1], radius=min(4, height // 2),
                        fill=colours[kind], outline=kit.WHITE)
    text = {"buy": "B", "lay": "L", "won": "WIN", "returned": "ODDS RETURNED"}[kind]
    if height >= 9:
        _label(d, (0, 0, width, height), text, min(10, height - 2), kit.WHITE)
    return image


def pattern_crapsapproach(width, height):
    """The table's edge as the player walks up (501, at (0, 120))."""
    image = Image.new("RGBA", (width, height), kit.CLEAR)
    d = ImageDraw.Draw(image)
    d.polygon([(90, 40), (width - 90, 40), (width - 1, height - 1), (0, height - 1)],
              fill=kit.WOOD_DARK)
    d.polygon([(104, 50), (width - 104, 50), (width - 18, height - 12), (18, height - 12)],
              fill=kit.FELT)
    kit.text_centred(d, (160, 90, width - 160, 150), "CRAPS", kit.font(40, serif=True),
                     kit.LIGHT_GOLD)
    kit.text_centred(d, (160, 150, width - 160, 180), "PASS LINE", kit.font(18),
                     kit.FELT_LINE)
    return image


PATTERNS = {
    "crapshall": pattern_crapshall,
    "crapsbalcony": pattern_crapsbalcony,
    "crapstable": pattern_crapstable,
    "crapsdie": pattern_crapsdie,
    "crapspanel": pattern_crapspanel,
    "crapsrolling": pattern_crapsrolling,
    "crapspuck": pattern_crapspuck,
    "crapsthrow": pattern_crapsthrow,
    "crapsmarker": pattern_crapsmarker,
    "crapsapproach": pattern_crapsapproach,
}


# ---------------------------------------------------------------------------------------
# Sounds.

def effect_dice_shake():
    """The shooter shaking the dice (31601)."""
    out = kit.silence(0.9)
    for k in range(14):
        kit.click_at(out, 0.02 + k * 0.055 + (k % 2) * 0.012, gain=0.45, hz=1800 + 90 * (k % 5),
                     decay=140.0, seed=60 + k)
    return out


def effect_dice_land():
    """The dice striking the table and the wall (31606)."""
    out = kit.silence(0.8)
    for k, (t, g) in enumerate(((0.0, 0.9), (0.05, 0.8), (0.21, 0.55), (0.27, 0.5), (0.42, 0.3),
                                (0.5, 0.2))):
        kit.click_at(out, t, gain=g, hz=1500 + 150 * k, decay=110.0, seed=70 + k)
    return out


EFFECTS = {"crapsshake": effect_dice_shake, "crapsland": effect_dice_land}
