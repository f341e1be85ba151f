"""Cards and chips of every table: the 52 faces (upright and sideways), the back, and
the chips of every denomination as a bankroll, a pile and a table bet show them.

Suits 0 to 3 are clubs, diamonds, hearts and spades; face index 0 is the ace, 1 to 9 the
two to the ten, 10 to 12 the jack, queen and king. Drawn at four times the size and
reduced, so that the shapes are smooth at table size.
"""
import math

from PIL import Image, ImageDraw, ImageFont

SCALE = 4
FONT_BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
FONT_SERIF = "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf"

PAPER = (250, 248, 240, 255)
EDGE = (120, 120, 128, 255)
RED = (204, 20, 36, 255)
BLACK = (24, 24, 28, 255)
GOLD = (214, 170, 60, 255)
BLUE = (34, 58, 140, 255)
DARK_BLUE = (20, 32, 84, 255)

RANKS = ["A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"]
SUIT_RED = [False, True, True, False]


def _font(path, pixels):
    return ImageFont.truetype(path, pixels)


def _suit(draw, suit, cx, cy, size, colour):
    """A suit sign of height size, centred at (cx, cy)."""
    s = size / 2.0
    if suit == 1:  # diamond
        draw.polygon([(cx, cy - s), (cx + s * 0.72, cy), (cx, cy + s), (cx - s * 0.72, cy)],
                     fill=colour)
    elif suit == 2:  # heart
        r = s * 0.52
        draw.ellipse([cx - 2 * r, cy - s, cx, cy - s + 2 * r], fill=colour)
        draw.ellipse([cx, cy - s, cx + 2 * r, cy - s + 2 * r], fill=colour)
        draw.polygon([(cx - 2 * r + r * 0.12, cy - s + r * 1.35), (cx + 2 * r - r * 0.12, cy - s + r * 1.35),
                      (cx, cy + s)], fill=colour)
    elif suit == 3:  # spade
        r = s * 0.5
        draw.polygon([(cx, cy - s), (cx + 2 * r - r * 0.1, cy + s * 0.15),
                      (cx - 2 * r + r * 0.1, cy + s * 0.15)], fill=colour)
        draw.ellipse([cx - 2 * r, cy - s * 0.35, cx, cy - s * 0.35 + 2 * r], fill=colour)
        draw.ellipse([cx, cy - s * 0.35, cx + 2 * r, cy - s * 0.35 + 2 * r], fill=colour)
        draw.polygon([(cx, cy + s * 0.2), (cx + r * 0.75, cy + s), (cx - r * 0.75, cy + s)],
                     fill=colour)
    else:  # club
        r = s * 0.42
        draw.ellipse([cx - r, cy - s, cx + r, cy - s + 2 * r], fill=colour)
        draw.ellipse([cx - 2 * r - r * 0.15, cy - s * 0.2, cx - r * 0.15, cy - s * 0.2 + 2 * r],
                     fill=colour)
        draw.ellipse([cx + r * 0.15, cy - s * 0.2, cx + 2 * r + r * 0.15, cy - s * 0.2 + 2 * r],
                     fill=colour)
        draw.polygon([(cx, cy - s * 0.1), (cx + r * 0.8, cy + s), (cx - r * 0.8, cy + s)],
                     fill=colour)


def _rounded_card(width, height, fill):
    image = Image.new("RGBA", (width * SCALE, height * SCALE), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    draw.rounded_rectangle([0, 0, width * SCALE - 1, height * SCALE - 1], radius=3 * SCALE,
                           fill=EDGE)
    draw.rounded_rectangle([SCALE, SCALE, width * SCALE - 1 - SCALE, height * SCALE - 1 - SCALE],
                           radius=2 * SCALE, fill=fill)
    return image, draw


def _reduce(image, width, height):
    small = image.resize((width, height), Image.LANCZOS)
    # Edges of the rounded corners: a pixel is either there or not (index 0 is clear).
    alpha = small.getchannel("A").point(lambda a: 255 if a >= 128 else 0)
    small.putalpha(alpha)
    return small


def _face(width, height, suit, face):
    image, draw = _rounded_card(width, height, PAPER)
    colour = RED if SUIT_RED[suit] else BLACK
    rank = RANKS[face]
    # The index in the top-left corner: a fanned hand shows 11 pixels of each card.
    index_font = _font(FONT_BOLD, (9 if len(rank) == 1 else 8) * SCALE)
    x0 = (1.5 if len(rank) == 1 else 0.8) * SCALE
    draw.text((x0, 1.5 * SCALE), rank, font=index_font, fill=colour)
    _suit(draw, suit, 5.5 * SCALE, 16.5 * SCALE, 7.5 * SCALE, colour)
    cx, cy = width * SCALE / 2 + 3 * SCALE, height * SCALE / 2 + 4 * SCALE
    if face >= 10:
        # A court card: a framed panel with its letter and the suit.
        draw.rectangle([12 * SCALE, 7 * SCALE, (width - 4) * SCALE, (height - 5) * SCALE],
                       fill=GOLD)
        draw.rectangle([13 * SCALE, 8 * SCALE, (width - 5) * SCALE, (height - 6) * SCALE],
                       fill=(250, 236, 200, 255))
        big = _font(FONT_SERIF, 20 * SCALE)
        box = draw.textbbox((0, 0), rank, font=big)
        draw.text((cx - (box[2] + box[0]) / 2, 9 * SCALE - box[1]), rank, font=big, fill=colour)
        _suit(draw, suit, cx, (height - 15) * SCALE, 12 * SCALE, colour)
    elif face == 0:
        _suit(draw, suit, cx, cy, 26 * SCALE, colour)
    else:
        _suit(draw, suit, cx, cy - 1 * SCALE, 20 * SCALE, colour)
        number = _font(FONT_BOLD, 10 * SCALE)
        box = draw.textbbox((0, 0), rank, font=number)
        draw.text((cx - (box[2] + box[0]) / 2, (height - 14) * SCALE - box[1]), rank,
                  font=number, fill=colour)
    return _reduce(image, width, height)


def _suit_face(argument):
    suit, face = (int(v) for v in argument.split(","))
    return suit, face


def pattern_card(width, height, argument):
    suit, face = _suit_face(argument)
    return _face(width, height, suit, face)


def pattern_cardside(width, height, argument):
    """A doubled card lies sideways: the upright face turned a quarter to the left."""
    suit, face = _suit_face(argument)
    return _face(height, width, suit, face).transpose(Image.ROTATE_90)


def pattern_cardback(width, height):
    image, draw = _rounded_card(width, height, BLUE)
    w, h = width * SCALE, height * SCALE
    draw.rounded_rectangle([3 * SCALE, 3 * SCALE, w - 3 * SCALE, h - 3 * SCALE], radius=SCALE,
                           outline=(230, 230, 240, 255), width=SCALE)
    step = 5 * SCALE
    for k in range(-h, w + h, step):
        draw.line([(k, 4 * SCALE), (k + h, 4 * SCALE + h)], fill=DARK_BLUE, width=SCALE)
        draw.line([(k + h, 4 * SCALE), (k, 4 * SCALE + h)], fill=DARK_BLUE, width=SCALE)
    draw.rounded_rectangle([0, 0, w - 1, h - 1], radius=3 * SCALE, outline=EDGE, width=SCALE)
    # The diagonals ran over the frame: draw it again, and clear outside the corners.
    draw.rounded_rectangle([3 * SCALE, 3 * SCALE, w - 3 * SCALE, h - 3 * SCALE], radius=SCALE,
                           outline=(230, 230, 240, 255), width=SCALE)
    mask = Image.new("L", image.size, 0)
    ImageDraw.Draw(mask).rounded_rectangle([0, 0, w - 1, h - 1], radius=3 * SCALE, fill=255)
    image.putalpha(mask)
    return _reduce(image, width, height)


# Chip colours by denomination: face, stripes.
CHIP_COLOURS = {
    "0.5": ((236, 150, 184, 255), (255, 255, 255, 255)),
    "1": ((238, 238, 232, 255), (40, 90, 190, 255)),
    "5": ((196, 28, 36, 255), (255, 255, 255, 255)),
    "25": ((32, 140, 60, 255), (255, 255, 255, 255)),
    "100": ((30, 30, 34, 255), (236, 236, 236, 255)),
    "500": ((120, 40, 150, 255), (255, 236, 120, 255)),
    "1000": ((236, 160, 30, 255), (120, 40, 20, 255)),
}
CHIP_LABELS = {"0.5": "½", "1": "1", "5": "5", "25": "25", "100": "100", "500": "500",
               "1000": "1K"}


def _darker(colour, k=0.7):
    return tuple(int(c * k) for c in colour[:3]) + (255,)


def pattern_tablechip(width, height, argument):
    """A chip seen from the player's side: its top an ellipse over a 3-pixel edge, so a
    stack of them (3 pixels a chip) shows every edge; the value on the top."""
    face, stripe = CHIP_COLOURS[argument]
    edge = 3
    w, h = width * SCALE, height * SCALE
    top_h = (height - edge) * SCALE
    image = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    # The edge: the lower half of the ellipse drawn again lower down, then the top.
    draw.ellipse([0, edge * SCALE, w - 1, h - 1], fill=_darker(face))
    draw.rectangle([0, top_h / 2, w - 1, top_h / 2 + edge * SCALE], fill=_darker(face))
    for k in range(6):
        x = (k + 0.5) * w / 6
        draw.rectangle([x - SCALE, top_h * 0.6, x + SCALE, h - SCALE], fill=_darker(stripe, 0.85))
    draw.ellipse([0, 0, w - 1, top_h - 1], fill=face, outline=_darker(face, 0.5), width=SCALE)
    # Dashes round the rim of the top.
    for k in range(8):
        angle = 2 * math.pi * (k + 0.5) / 8
        x = w / 2 + (w / 2 - 2.2 * SCALE) * math.cos(angle)
        y = top_h / 2 + (top_h / 2 - 1.6 * SCALE) * math.sin(angle)
        draw.ellipse([x - 1.3 * SCALE, y - 0.9 * SCALE, x + 1.3 * SCALE, y + 0.9 * SCALE],
                     fill=stripe)
    label = CHIP_LABELS[argument]
    font = _font(FONT_BOLD, (9 if len(label) < 3 else 7) * SCALE)
    box = draw.textbbox((0, 0), label, font=font)
    ink = (20, 20, 20, 255) if argument in ("1", "1000", "0.5") else (255, 255, 255, 255)
    draw.text((w / 2 - (box[2] + box[0]) / 2, top_h / 2 - (box[3] + box[1]) / 2), label,
              font=font, fill=ink)
    return _reduce(image, width, height)


def pattern_bankchip(width, height, argument):
    """A chip of the bankroll's rack, standing on its edge: a tall strip with the
    denomination's stripes; variant 1 turns the stripes half a step."""
    denomination, variant = argument.split(",")
    face, stripe = CHIP_COLOURS[denomination]
    w, h = width * SCALE, height * SCALE
    image = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    draw.rounded_rectangle([0, 0, w - 1, h - 1], radius=2 * SCALE, fill=face,
                           outline=_darker(face, 0.45), width=SCALE)
    step = h / 5
    offset = step / 2 if variant == "1" else 0
    for k in range(-1, 6):
        y = k * step + offset + step / 4
        draw.rectangle([SCALE, y, w - 1 - SCALE, y + step / 3], fill=stripe)
    draw.line([(w * 0.3, SCALE * 2), (w * 0.3, h - SCALE * 2)], fill=(255, 255, 255, 110),
              width=SCALE)
    return _reduce(image, width, height)


PATTERNS = {"card": pattern_card, "cardside": pattern_cardside, "cardback": pattern_cardback,
            "tablechip": pattern_tablechip, "bankchip": pattern_bankchip}
