"""Pictures and sounds of the poker room (400): the room, the table with its five seats,
the introduction, the buttons of the dialogs, the winner and dealer markers, the
discard mark, the end-of-tournament panel, and the sounds of the shuffle and the deal.

The seats' places are those of poker/player.cpp (PokerSeatPoint): a seat's cards lie
from (x, y - 77), its texts from (x + 30, y - 35); the board lies from the house
dealer's (205, 331), its cards 36 apart."""
import math

from PIL import Image, ImageDraw

import area__tablekit as kit

SEATS = [(56, 260), (200, 238), (345, 238), (490, 260), (411, 361)]
BOARD = (205, 331)  # the house dealer, who holds the board
CARD_W, CARD_H = 40, 54


def pattern_pokerroom(width, height):
    """The room picture (40006): the hall, the table's dark side and the rail at the
    foot where the bankroll and the pile lie."""
    return kit.table_room(width, height, 412, (69, 418, 561, 478), 449)


def pattern_pokertable(width, height):
    """The table (40000, over the room from the end of the introduction): the felt
    with its rail, a place for each seat's cards, the board and the pot."""
    image = Image.new("RGBA", (width, height), kit.CLEAR)
    d = ImageDraw.Draw(image)
    kit.felt(d, (4, 160, width - 5, 414), radius=90)
    line = (60, 150, 90, 255)
    d.rounded_rectangle([150, 196, 490, 372], radius=70, outline=line, width=2)
    for k, (x, y) in enumerate(SEATS):
        step = 20 if k == 4 else 13  # the human's cards lie wider apart
        d.rounded_rectangle([x - 4, y - 81, x + step * 4 + CARD_W + 4, y - 77 + CARD_H + 4],
                            radius=6, outline=line)
    bx, by = BOARD
    d.rounded_rectangle([bx - 4, by - 81, bx + 36 * 4 + CARD_W + 4, by - 77 + CARD_H + 4],
                        radius=6, outline=kit.FELT_LINE)
    return image


def pattern_pokerintro(width, height):
    """The introduction (40008, at (0, 66)): the poker corner of the hall seen from its
    entrance, the table waiting under its lamp."""
    image = kit.hall(width, height, seed=7)
    d = ImageDraw.Draw(image)
    d.rounded_rectangle([200, 20, 440, 62], radius=10, fill=kit.WALL_DARK, outline=kit.GOLD,
                        width=3)
    kit.text_centred(d, (200, 20, 440, 62), "POKER", kit.font(28, serif=True), kit.LIGHT_GOLD)
    d.ellipse([120, 250, 520, 380], fill=kit.WOOD_DARK)
    d.ellipse([134, 258, 506, 372], fill=kit.FELT)
    for k in range(5):
        a = math.pi * (0.15 + 0.7 * k / 4)
        cx, cy = 320 - 230 * math.cos(a), 330 + 80 * math.sin(a) - 40
        d.rectangle([cx - 16, cy - 30, cx + 16, cy + 10], fill=kit.DARK_RED, outline=kit.GOLD)
    return image


def pattern_pokerintrooverlay(width, height):
    """The introduction's frame (40009, over everything): the hall's dark edges."""
    image = Image.new("RGBA", (width, height), kit.CLEAR)
    d = ImageDraw.Draw(image)
    for k in range(24):
        alpha = int(200 * (1 - k / 24))
        d.rectangle([k, k, width - 1 - k, height - 1 - k], outline=(10, 4, 8, alpha))
    return image


def pattern_pokerbutton(width, height, face="blue"):
    """The dialogs' buttons (40007 Deal and the tournament's Ante, 40026 Call, Raise and
    Fold, 40029 Ante and No Ante): normal, pressed, disabled, highlighted."""
    faces = {"blue": (40, 52, 120, 255), "red": (120, 20, 30, 255), "green": (20, 90, 50, 255)}
    return kit.button_cels(width, height, 4, face=faces.get(face, faces["blue"]))


def pattern_pokermarker(width, height, kind="win"):
    """The winner markers by a seat: 40025 the winner's star, 40024 the low half's
    "LO" and 40023 the high half's "HI"."""
    image = Image.new("RGBA", (width, height), kit.CLEAR)
    d = ImageDraw.Draw(image)
    if kind == "win":
        cx, cy, r = width / 2, height / 2, min(width, height) / 2 - 1
        points = []
        for k in range(10):
            rr = r if k % 2 == 0 else r * 0.45
            a = -math.pi / 2 + k * math.pi / 5
            points.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
        d.polygon(points, fill=kit.LIGHT_GOLD, outline=kit.DARK_GOLD)
    else:
        d.rounded_rectangle([0, 0, width - 1, height - 1], radius=4,
                            fill=kit.RED if kind == "hi" else kit.NAVY, outline=kit.GOLD)
        kit.text_centred(d, (0, 0, width - 1, height - 1), "HI" if kind == "hi" else "LO",
                         kit.font(10), kit.WHITE)
    return image


def pattern_pokerdealer(width, height):
    """The dealer button (40027): a white disc marked D."""
    image = Image.new("RGBA", (width, height), kit.CLEAR)
    d = ImageDraw.Draw(image)
    d.ellipse([0, 0, width - 1, height - 1], fill=kit.INK)
    d.ellipse([1, 1, width - 2, height - 2], fill=kit.WHITE, outline=(180, 180, 170, 255))
    kit.text_centred(d, (0, 0, width - 1, height - 1), "D", kit.font(13), kit.INK)
    return image


def pattern_pokerdiscardmark(width, height):
    """The discard mark (40031) above a card marked to go: a red arrow pointing up."""
    image = Image.new("RGBA", (width, height), kit.CLEAR)
    d = ImageDraw.Draw(image)
    d.polygon([(width / 2, 0), (width - 1, height - 1), (0, height - 1)], fill=kit.RED,
              outline=kit.DARK_RED)
    return image


def pattern_pokerdiscardpanel(width, height):
    """The discard dialog's ground (40032): a cream panel for five cards and their labels."""
    image = Image.new("RGBA", (width, height), kit.CLEAR)
    d = ImageDraw.Draw(image)
    d.rounded_rectangle([0, 0, width - 1, height - 1], radius=8, fill=kit.CREAM,
                        outline=kit.DARK_GOLD, width=3)
    return image


def pattern_pokertournament(width, height):
    """The end-of-tournament panel (40062): a cream card with a gold border and a cup."""
    image = Image.new("RGBA", (width, height), kit.CLEAR)
    d = ImageDraw.Draw(image)
    d.rounded_rectangle([0, 0, width - 1, height - 1], radius=12, fill=kit.WALL_DARK)
    d.rounded_rectangle([4, 4, width - 5, height - 5], radius=10, fill=kit.CREAM,
                        outline=kit.GOLD, width=3)
    cx = width // 2
    d.polygon([(cx - 18, 46), (cx + 18, 46), (cx + 12, 68), (cx - 12, 68)], fill=kit.GOLD,
              outline=kit.DARK_GOLD)
    d.rectangle([cx - 3, 68, cx + 3, 74], fill=kit.DARK_GOLD)
    d.rectangle([cx - 10, 74, cx + 10, 78], fill=kit.DARK_GOLD)
    return image


PATTERNS = {
    "pokerroom": pattern_pokerroom,
    "pokertable": pattern_pokertable,
    "pokerintro": pattern_pokerintro,
    "pokerintrooverlay": pattern_pokerintrooverlay,
    "pokerbutton": pattern_pokerbutton,
    "pokermarker": pattern_pokermarker,
    "pokerdealer": pattern_pokerdealer,
    "pokerdiscardmark": pattern_pokerdiscardmark,
    "pokerdiscardpanel": pattern_pokerdiscardpanel,
    "pokertournament": pattern_pokertournament,
}


# ---------------------------------------------------------------------------------------
# Sounds.

def effect_shuffle():
    """The riffle of a shuffle (31508): a burst of soft clicks."""
    out = kit.silence(0.9)
    for k in range(26):
        kit.click_at(out, 0.05 + k * 0.028, gain=0.25, hz=3200 + 40 * (k % 5), decay=160.0,
                     seed=70 + k)
    return out


def effect_deal(seed):
    """A card flicked across the felt (31509 to 31512)."""
    def make():
        base = kit.band_noise(0.16, seed, smooth=0.35,
                              swell=lambda t: math.exp(-6 * t) * min(1.0, t * 40))
        return [0.5 * s for s in base]
    return make


EFFECTS = {
    "pokershuffle": effect_shuffle,
    "pokerdeal1": effect_deal(81),
    "pokerdeal2": effect_deal(82),
    "pokerdeal3": effect_deal(83),
    "pokerdeal4": effect_deal(84),
}
