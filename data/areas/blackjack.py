"""Pictures of the blackjack room (450): the hall, the table's felt with the dealer's
place, the five seats and the bet spot, the chip tray, the turn markers, the hand's
pointer and result badges, the play buttons, and the entrance."""
from PIL import Image, ImageDraw

import area__tablekit as kit

FELT_TOP = 160  # the felt (45005) lies at (0, 160)

# The seats' card places on the window (display positions 0 to 4) and the dealer's.
SEATS = [(56, 157), (204, 152), (350, 154), (505, 167), (338, 256)]
DEALER = (42, 266)
BET_SPOT = (305, 283, 458, 349)


def pattern_blackjackhall(width, height):
    """The room picture (45147): the hall with the table's dark side and the rail."""
    return kit.table_room(width, height, 412, (30, 420, 520, 477), 449)


def pattern_blackjackfelt(width, height):
    """The table (45005, at (0, 160)): the felt with its padded rail, the dealer's card
    place, a card box at every seat, the player's bet spot and the table's rules."""
    image = Image.new("RGBA", (width, height), kit.CLEAR)
    d = ImageDraw.Draw(image)
    kit.felt(d, (-40, -60, width + 40, height - 4), radius=90)
    line = kit.FELT_LINE
    small = kit.font(11)
    # The seats' boxes under their cards (the cards fan up and to the right).
    for x, y in SEATS[:4]:
        top = max(y - FELT_TOP - 4, 4)
        d.rounded_rectangle([x - 6, top, x + 66, top + 64], radius=8, outline=(60, 150, 90, 255),
                            width=2)
    # The dealer's place.
    dx, dy = DEALER[0], DEALER[1] - FELT_TOP
    d.rounded_rectangle([dx - 8, dy - 8, dx + 150, dy + 62], radius=10, outline=line, width=2)
    kit.text_centred(d, (dx - 8, dy + 64, dx + 150, dy + 80), "DEALER", small, kit.LIGHT_GOLD)
    # The player's bet spot and card box.
    l, t, r, b = BET_SPOT
    d.rounded_rectangle([l, t - FELT_TOP, r, b - FELT_TOP], radius=12, outline=kit.LIGHT_GOLD,
                        width=3)
    kit.text_centred(d, (l, b - FELT_TOP - 18, r, b - FELT_TOP - 4), "PLACE YOUR BET", small,
                     kit.LIGHT_GOLD)
    # The rules across the felt.
    kit.text_centred(d, (110, 188, 300, 208), "BLACKJACK", kit.font(16, serif=True),
                     kit.LIGHT_GOLD)
    kit.text_centred(d, (110, 208, 300, 222), "BLACKJACK PAYS 3 TO 2", small, line)
    kit.text_centred(d, (110, 222, 300, 236), "INSURANCE PAYS 2 TO 1", small, line)
    # The shoe at the dealer's right.
    d.rounded_rectangle([2, 40, 30, 92], radius=4, fill=kit.WOOD_DARK, outline=kit.GOLD)
    d.rectangle([8, 46, 26, 86], fill=(120, 30, 40, 255))
    return image


def pattern_blackjacktray(width, height):
    """The chip tray (45145, at (21, 418)): the bankroll's rack above, the pile's felt
    below."""
    image = Image.new("RGBA", (width, height), kit.CLEAR)
    d = ImageDraw.Draw(image)
    d.rounded_rectangle([0, 0, width - 1, height - 1], radius=8, fill=kit.WOOD_DARK,
                        outline=kit.GOLD)
    d.rounded_rectangle([18, 5, width - 10, 30], radius=4, fill=(36, 20, 10, 255))
    d.line([258, 7, 258, 28], fill=kit.DARK_GOLD)
    d.rounded_rectangle([18, 33, width - 10, height - 4], radius=4, fill=kit.FELT_DARK)
    return image


def _arrow(width, height, fill):
    image = Image.new("RGBA", (width, height), kit.CLEAR)
    d = ImageDraw.Draw(image)
    d.polygon([(0, height // 4), (width * 3 // 5, height // 4), (width * 3 // 5, 0),
               (width - 1, height // 2), (width * 3 // 5, height - 1),
               (width * 3 // 5, height * 3 // 4), (0, height * 3 // 4)],
              fill=fill, outline=kit.INK)
    return image


def pattern_bjmarker(width, height):
    """The turn marker at a seat (45010 the upper seats, 45012 the player's)."""
    return _arrow(width, height, kit.LIGHT_GOLD)


def pattern_bjpointer(width, height):
    """The pointer under the split hand being played (45020): an arrow pointing up."""
    image = Image.new("RGBA", (width, height), kit.CLEAR)
    d = ImageDraw.Draw(image)
    d.polygon([(width // 2, 0), (width - 1, height // 2), (width * 2 // 3, height // 2),
               (width * 2 // 3, height - 1), (width // 3, height - 1), (width // 3, height // 2),
               (0, height // 2)], fill=kit.WHITE, outline=kit.INK)
    return image


RESULTS = {
    "win": ("WIN", (30, 120, 50, 255)),
    "lose": ("LOSE", (150, 24, 30, 255)),
    "push": ("PUSH", (60, 60, 120, 255)),
    "blackjack": ("BLACKJACK", (170, 120, 20, 255)),
    "bust": ("BUST", (150, 24, 30, 255)),
    "surrender": ("SURRENDER", (90, 90, 90, 255)),
}


def pattern_bjresult(width, height, kind):
    """A hand's result badge (45045 win ... 45070 surrender), over the cards."""
    text, fill = RESULTS[kind]
    image = Image.new("RGBA", (width, height), kit.CLEAR)
    d = ImageDraw.Draw(image)
    d.rounded_rectangle([0, 0, width - 1, height - 1], radius=4, fill=fill, outline=kit.WHITE)
    kit.text_centred(d, (0, 0, width, height), text,
                     kit.font(10 if len(text) > 5 else 11, condensed=len(text) > 5), kit.WHITE)
    return image


def pattern_bjbuttons(width, height):
    """The play buttons' face (45150): normal, pressed, disabled, highlighted."""
    return kit.button_cels(width, height, 4, face=(20, 80, 44, 255))


def pattern_blackjackentrance(width, height):
    """The entrance (45148): the blackjack corner of the hall seen from its door."""
    image = kit.hall(width, height, seed=7)
    d = ImageDraw.Draw(image)
    d.rounded_rectangle([170, 70, 470, 112], radius=10, fill=kit.WALL_DARK, outline=kit.GOLD,
                        width=3)
    kit.text_centred(d, (170, 70, 470, 112), "BLACKJACK", kit.font(28, serif=True),
                     kit.LIGHT_GOLD)
    return image


def pattern_blackjackapproach(width, height):
    """The table as the player walks up to it (451, at (14, 141)): the half-round table
    in perspective with the dealer's shoe."""
    image = Image.new("RGBA", (width, height), kit.CLEAR)
    d = ImageDraw.Draw(image)
    d.pieslice([0, -height, width - 1, height - 1], 0, 180, fill=kit.WOOD_DARK)
    d.pieslice([14, -height + 14, width - 15, height - 15], 0, 180, fill=kit.FELT)
    for k in range(5):
        cx = 60 + k * (width - 120) // 4
        cy = height // 2 + (abs(2 - k) * -24) + 40
        d.rounded_rectangle([cx - 22, cy - 14, cx + 22, cy + 14], radius=6,
                            outline=(60, 150, 90, 255), width=2)
    d.rounded_rectangle([width // 2 - 30, 8, width // 2 + 30, 40], radius=4,
                        fill=kit.WOOD_DARK, outline=kit.GOLD)
    return image


def pattern_bjtournament(width, height):
    """The tournament's plaque on the wall (45149, at (7, 21)), shown while a tournament
    is played."""
    image = Image.new("RGBA", (width, height), kit.CLEAR)
    d = ImageDraw.Draw(image)
    d.rounded_rectangle([0, 0, width - 1, height - 1], radius=6, fill=kit.WOOD_DARK,
                        outline=kit.GOLD, width=2)
    kit.text_centred(d, (0, 0, width, height), "TOURNAMENT", kit.font(16, serif=True),
                     kit.LIGHT_GOLD)
    return image


PATTERNS = {
    "bjtournament": pattern_bjtournament,
    "blackjackhall": pattern_blackjackhall,
    "blackjackfelt": pattern_blackjackfelt,
    "blackjacktray": pattern_blackjacktray,
    "bjmarker": pattern_bjmarker,
    "bjpointer": pattern_bjpointer,
    "bjresult": pattern_bjresult,
    "bjbuttons": pattern_bjbuttons,
    "blackjackentrance": pattern_blackjackentrance,
    "blackjackapproach": pattern_blackjackapproach,
}
