"""Pictures of the roulette room (550): the hall, the felt with its double-zero layout
(drawn on the spots' own areas, tablegames/roulette/roulettelayout.cpp), the small wheel,
the marker, the history tiles, the buttons, the introduction and the close-up of the
wheel with its 81 frames and the ball."""
import math

from PIL import Image, ImageDraw

import area__tablekit as kit

RED_NUMBERS = {1, 3, 5, 7, 9, 12, 14, 16, 18, 19, 21, 23, 25, 27, 30, 32, 34, 36}

# The pockets by result (37 is 00), start and end angle, as the wheel's lookup has them.
POCKETS = [
    (4.6297, 4.795), (2.3142, 2.4795), (5.6215, 5.7868), (4.2978, 4.4631), (5.2909, 5.4562),
    (1.653, 1.8183), (0.0, 0.1653), (3.6366, 3.8019), (0.9918, 1.1571), (2.9754, 3.1407),
    (1.3224, 1.4877), (0.6612, 0.8265), (3.9672, 4.1325), (0.3306, 0.4959), (2.6448, 2.8101),
    (4.9603, 5.1256), (1.9836, 2.1489), (5.9521, 6.1174), (3.306, 3.4713), (5.1256, 5.2909),
    (2.4795, 2.6448), (5.4562, 5.6215), (3.1407, 3.306), (1.1571, 1.3224), (1.8183, 1.9836),
    (5.7868, 5.9521), (4.4631, 4.6297), (0.1653, 0.3306), (3.8019, 3.9672), (3.4713, 3.6366),
    (0.8265, 0.9918), (2.8101, 2.9754), (4.795, 4.9603), (2.1489, 2.3142), (6.1174, 6.2832),
    (4.1325, 4.2978), (0.4959, 0.6612), (1.4877, 1.653),
]
PLACE_STEP = 0.07773  # the wheel's turn per frame, as the ball is placed on it
WHEEL_FRAMES = 81
FELT_TOP = 160


def lx(units):
    """Layout units to window x (halves up), as the table computes its spots."""
    return math.floor(0.85000002384 * units + 0.5) + 109


def ly(units):
    return math.floor(0.85000002384 * units + 0.5) + 201


def colour_of(number):
    if number in (0, 37):
        return kit.FELT_DARK
    return kit.RED if number in RED_NUMBERS else kit.BLACK


def label(number):
    return "00" if number == 37 else str(number)


def pattern_roulettehall(width, height):
    """The room picture (5628): the hall, and the rail at the foot where the chips lie."""
    return kit.table_room(width, height, 408, (150, 420, 560, 477), 449)


def _cell(d, box, fill, text, fnt, text_fill=kit.WHITE):
    d.rectangle(box, fill=fill, outline=kit.FELT_LINE)
    kit.text_centred(d, box, text, fnt, text_fill)


def pattern_roulettefelt(width, height):
    """The felt (5500, at (0, 160)): the layout's cells drawn over the spots' areas."""
    image = Image.new("RGBA", (width, height), kit.CLEAR)
    d = ImageDraw.Draw(image)
    kit.felt(d, (0, 0, width - 1, height - 1), radius=36)
    y = lambda units: ly(units) - FELT_TOP  # noqa: E731
    numbers = kit.font(13)
    small = kit.font(11, condensed=True)
    # The numbers: column c spans layout x 33 + 34c to 67 + 34c; the rows 100-145
    # (3c + 1), 54-100 (3c + 2) and 8-54 (3c + 3).
    rows = [(100, 145), (54, 100), (8, 54)]
    for c in range(12):
        x0, x1 = lx(33 + 34 * c), lx(67 + 34 * c if c < 11 else 441)
        for r, (t, b) in enumerate(rows):
            n = 3 * c + r + 1
            box = (x0, y(t), x1, y(b))
            d.rectangle(box, fill=kit.FELT, outline=kit.FELT_LINE)
            cx, cy = (x0 + x1) / 2, (y(t) + y(b)) / 2
            d.ellipse([cx - 11, cy - 11, cx + 11, cy + 11], fill=colour_of(n))
            kit.text_centred(d, box, str(n), numbers if n < 10 else small, kit.WHITE)
    # 0 and 00 at the head of the layout, reaching left to the marker's ring.
    zero = kit.font(15)
    for number, (t, b) in ((0, (77, 145)), (37, (8, 77))):
        box = (lx(-24) + 2, y(t), lx(33), y(b))
        d.rectangle(box, fill=kit.FELT_DARK, outline=kit.FELT_LINE)
        kit.text_centred(d, box, label(number), zero, kit.WHITE)
    # The columns, the dozens and the even-money bets.
    for k, (t, b) in enumerate(rows):
        _cell(d, (lx(441), y(t), lx(474), y(b)), kit.FELT, "2:1", small)
    dozen = kit.font(12)
    for k, text in enumerate(("1st 12", "2nd 12", "3rd 12")):
        _cell(d, (lx(33 + 136 * k), y(145), lx(169 + 136 * k), y(191)), kit.FELT, text, dozen)
    for k, text in enumerate(("1-18", "EVEN", "", "", "ODD", "19-36")):
        box = (lx(33 + 68 * k), y(191), lx(101 + 68 * k), y(236))
        _cell(d, box, kit.FELT, text, dozen)
        if k in (2, 3):
            cx, cy = (box[0] + box[2]) / 2, (box[1] + box[3]) / 2
            d.regular_polygon((cx, cy, 13), 4, fill=kit.RED if k == 2 else kit.BLACK,
                              outline=kit.FELT_LINE)
    # The history's frame at the right.
    d.rounded_rectangle([536, 50, 588, 262], radius=6, fill=kit.FELT_DARK, outline=kit.GOLD)
    kit.text_centred(d, (536, 52, 588, 66), "LAST", kit.font(10), kit.LIGHT_GOLD)
    return image


def pattern_roulettemarker(width, height):
    """The marker of the winning number (5503 for the numbers, 5504 for the taller cells
    of 0 and 00): a gold ring round the cell, two cels (bright and dim)."""
    cels = 2
    w = width // cels
    image = Image.new("RGBA", (width, height), kit.CLEAR)
    d = ImageDraw.Draw(image)
    for k in range(cels):
        x = k * w
        colour = kit.LIGHT_GOLD if k == 0 else kit.GOLD
        d.rounded_rectangle([x + 1, 1, k * w + w - 2, height - 2], radius=6, outline=colour,
                            width=3)
        d.rounded_rectangle([x + 4, 4, k * w + w - 5, height - 5], radius=4,
                            outline=(255, 255, 255, 160 if k == 0 else 70))
    return image


def pattern_roulettehistory(width, height, number):
    """A history tile (5507 + result)."""
    n = int(number)
    image = Image.new("RGBA", (width, height), kit.CLEAR)
    d = ImageDraw.Draw(image)
    d.rounded_rectangle([0, 0, width - 1, height - 1], radius=4,
                        fill=kit.FELT if n in (0, 37) else colour_of(n), outline=kit.GOLD)
    kit.text_centred(d, (0, 0, width, height), label(n), kit.font(10), kit.WHITE)
    return image


def pattern_roulettesmallwheel(width, height):
    """The small wheel on the table (5505): cels side by side, each turned a little on."""
    cels = 8
    w = width // cels
    image = Image.new("RGBA", (width, height), kit.CLEAR)
    numbers = list(range(38))
    for k in range(cels):
        wheel = kit.wheel_image(w, k * 2 * math.pi / cels, POCKETS, numbers, RED_NUMBERS)
        image.alpha_composite(wheel, (k * w, 0))
    return image


def pattern_roulettewheel(width, height, frame):
    """A frame of the close-up wheel (5546 + frame), turned frame x 0.07773 radians:
    pocket p at its table angle on frame 0, as the ball finds it."""
    return kit.wheel_image(width, int(frame) * PLACE_STEP, POCKETS, list(range(38)),
                           RED_NUMBERS)


def pattern_rouletteball(width, height):
    image = Image.new("RGBA", (width, height), kit.CLEAR)
    d = ImageDraw.Draw(image)
    d.ellipse([0, 0, width - 1, height - 1], fill=(236, 236, 240, 255), outline=(90, 90, 96, 255))
    d.ellipse([2, 2, width // 2, height // 2], fill=kit.WHITE)
    return image


def pattern_roulettecloseup(width, height):
    """The close-up's backdrop (5502, at (0, 160)): dark cloth in a wooden frame, the
    wheel turns in its middle."""
    image = Image.new("RGBA", (width, height), kit.FELT_DARK)
    d = ImageDraw.Draw(image)
    d.rectangle([0, 0, width - 1, height - 1], outline=kit.WOOD, width=8)
    d.rectangle([8, 8, width - 9, height - 9], outline=kit.GOLD)
    for r in range(210, 160, -6):
        d.ellipse([328 - r, 188 - r, 328 + r, 188 + r], outline=(20, 96, 50, 255))
    kit.text_centred(d, (20, 16, 160, 44), "NO MORE BETS", kit.font(13), kit.LIGHT_GOLD)
    return image


def pattern_roulettebuttons(width, height):
    """Spin, Replay and Clear (5629): normal, pressed, disabled, highlighted."""
    return kit.button_cels(width, height, 4, face=(120, 20, 30, 255))


def pattern_rouletteintro(width, height):
    """The introduction (5627): the roulette corner of the hall seen from its entrance."""
    image = kit.hall(width, height, seed=5)
    d = ImageDraw.Draw(image)
    d.rounded_rectangle([180, 70, 460, 112], radius=10, fill=kit.WALL_DARK, outline=kit.GOLD,
                        width=3)
    kit.text_centred(d, (180, 70, 460, 112), "ROULETTE", kit.font(28, serif=True),
                     kit.LIGHT_GOLD)
    return image


def pattern_rouletteapproach(width, height):
    """The table as the player walks up to it (5501, at (14, 161)): the rail and felt
    in perspective, the wheel at its head."""
    image = Image.new("RGBA", (width, height), kit.CLEAR)
    d = ImageDraw.Draw(image)
    d.polygon([(60, 0), (width - 60, 0), (width - 1, height - 1), (0, height - 1)],
              fill=kit.WOOD_DARK)
    d.polygon([(74, 8), (width - 74, 8), (width - 16, height - 10), (16, height - 10)],
              fill=kit.FELT)
    for k in range(1, 12):
        x_top = 74 + (width - 148) * k / 12
        x_bot = 16 + (width - 32) * k / 12
        d.line([x_top, 8, x_bot, height - 10], fill=(60, 150, 90, 255))
    wheel = kit.wheel_image(140, 0.4, POCKETS, list(range(38)), RED_NUMBERS)
    image.alpha_composite(wheel, (20, 20))
    return image


PATTERNS = {
    "roulettehall": pattern_roulettehall,
    "roulettefelt": pattern_roulettefelt,
    "roulettemarker": pattern_roulettemarker,
    "roulettehistory": pattern_roulettehistory,
    "roulettesmallwheel": pattern_roulettesmallwheel,
    "roulettewheel": pattern_roulettewheel,
    "rouletteball": pattern_rouletteball,
    "roulettecloseup": pattern_roulettecloseup,
    "roulettebuttons": pattern_roulettebuttons,
    "rouletteintro": pattern_rouletteintro,
    "rouletteapproach": pattern_rouletteapproach,
}


# ---------------------------------------------------------------------------------------
# Sounds.

def effect_ball_rolling():
    """The ball running round the rim (31346, looping): a rumble with a flutter."""
    base = kit.band_noise(2.05, 41, smooth=0.08,
                          swell=lambda t: 0.6 + 0.4 * abs(math.sin(2 * math.pi * 14 * t)))
    return kit.looped(base)


def effect_ball_bounce():
    """The first bounce among the pockets (31347): a few hard clicks dying away."""
    out = kit.silence(0.6)
    for k, (t, g) in enumerate(((0.0, 0.9), (0.13, 0.6), (0.24, 0.4), (0.31, 0.25))):
        kit.click_at(out, t, gain=g, hz=2100 + 200 * k, seed=50 + k)
    return out


EFFECTS = {"roulettebounce": effect_ball_bounce, "rouletterolling": effect_ball_rolling}
