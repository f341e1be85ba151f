"""Pictures of the slot rooms (700, 710, 720): for each of the three machines (the
quarter, dollar and five-dollar machine, class 1 to 3) the room, the cabinet with its
reel windows, pay table and displays, the buttons, the big-win sign, the reel symbols,
the handle, the coin at the slot, the falling coin and the stream of a big payout; and,
shared by all three, the display digits and the pay-line lamps.

The reels stand at x 232, 302 and 375 whatever the class, their symbols 58 x 42, the
three rows of the window at y 188, 230 and 272; the cabinet is cut open there."""
from PIL import Image, ImageDraw

import area__tablekit as kit

REEL_X = (232, 302, 375)
SYMBOL_W, SYMBOL_H = 58, 42
WINDOW_TOP, WINDOW_BOTTOM = 188, 314
CABINET_AT = {1: (177, 0), 2: (161, 0), 3: (173, 8)}
# Each class's colours: the cabinet's body, its trim and its name.
STYLE = {
    1: ((40, 60, 150, 255), (120, 170, 250, 255), "QUARTER", "25c"),
    2: ((130, 24, 30, 255), (250, 160, 80, 255), "DOLLAR", "$1"),
    3: ((30, 100, 60, 255), (220, 200, 90, 255), "FIVE DOLLAR", "$5"),
}
SYMBOL_NAMES = ("SEVEN", "CHERRY", "BAR", "PLUM", "LEMON", "BELL", "ORANGE")
PAYS = ((1, 6, 0, 100), (0, 0, 0, 1000), (2, 2, 2, 500), (4, 3, 4, 4), (3, 2, 3, 200),
        (6, 6, 6, 20), (4, 1, 3, 50), (5, 5, 5, 200), (1, 1, 1, 20), (3, 3, 3, 20),
        (4, 4, 4, 4), (0, 2, 0, 500), (1, 99, 99, 2))


def draw_symbol(d, box, symbol):
    """Symbol 0 to 6 in a box."""
    x0, y0, x1, y1 = box
    w, h = x1 - x0, y1 - y0
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    s = min(w, h)
    if symbol == 0:  # a red seven
        kit.text_centred(d, box, "7", kit.font(int(s * 0.9), serif=True), kit.RED, stroke=1,
                         stroke_fill=kit.DARK_RED)
    elif symbol == 1:  # cherries
        for dx in (-0.18, 0.16):
            r = s * 0.17
            px, py = cx + dx * s, cy + s * 0.16
            d.ellipse([px - r, py - r, px + r, py + r], fill=kit.RED, outline=kit.DARK_RED)
            d.line([px, py - r, cx + 0.05 * s, cy - s * 0.36], fill=(60, 120, 40, 255), width=2)
        d.ellipse([cx, cy - s * 0.42, cx + s * 0.3, cy - s * 0.3], fill=(60, 150, 50, 255))
    elif symbol == 2:  # a bar
        d.rounded_rectangle([x0 + w * 0.1, cy - s * 0.22, x1 - w * 0.1, cy + s * 0.22], radius=4,
                            fill=kit.INK, outline=kit.GOLD)
        kit.text_centred(d, (x0, cy - s * 0.22, x1, cy + s * 0.22), "BAR",
                         kit.font(int(s * 0.32)), kit.WHITE)
    elif symbol == 3:  # a plum
        d.ellipse([cx - s * 0.3, cy - s * 0.34, cx + s * 0.3, cy + s * 0.36],
                  fill=(110, 40, 140, 255), outline=(60, 16, 80, 255))
        d.ellipse([cx - s * 0.16, cy - s * 0.24, cx - s * 0.04, cy - s * 0.1], fill=(190, 140, 220, 255))
    elif symbol == 4:  # a lemon
        d.ellipse([cx - s * 0.4, cy - s * 0.28, cx + s * 0.4, cy + s * 0.28],
                  fill=(246, 222, 50, 255), outline=(170, 140, 20, 255))
    elif symbol == 5:  # a bell
        d.polygon([(cx, cy - s * 0.38), (cx + s * 0.22, cy - s * 0.2), (cx + s * 0.34, cy + s * 0.24),
                   (cx - s * 0.34, cy + s * 0.24), (cx - s * 0.22, cy - s * 0.2)],
                  fill=kit.GOLD, outline=kit.DARK_GOLD)
        d.ellipse([cx - s * 0.08, cy + s * 0.2, cx + s * 0.08, cy + s * 0.36], fill=kit.DARK_GOLD)
    else:  # an orange
        d.ellipse([cx - s * 0.34, cy - s * 0.34, cx + s * 0.34, cy + s * 0.34],
                  fill=(246, 140, 30, 255), outline=(170, 80, 10, 255))
        d.ellipse([cx - s * 0.05, cy - s * 0.42, cx + s * 0.15, cy - s * 0.3], fill=(60, 150, 50, 255))


def pattern_slotsymbol(width, height, symbol):
    """A reel symbol (class x 1000 + 70065 + symbol): the symbol on the reel's white."""
    image = Image.new("RGBA", (width, height), (246, 244, 236, 255))
    d = ImageDraw.Draw(image)
    d.line([0, 0, width - 1, 0], fill=(210, 206, 196, 255))
    draw_symbol(d, (4, 3, width - 4, height - 3), int(symbol))
    return image


def pattern_slotroom(width, height, cls):
    """The room (710, 720, 730): the hall of machines, and the tray below the cabinet."""
    c = int(cls)
    body, trim, _, _ = STYLE[c]
    image = kit.hall(width, height, seed=11 + c)
    d = ImageDraw.Draw(image)
    for x in (10, 530):  # neighbouring machines at the sides
        d.rounded_rectangle([x, 60, x + 100, 400], radius=14, fill=kit.WALL_DARK, outline=kit.DARK_GOLD)
        d.rectangle([x + 14, 150, x + 86, 230], fill=(20, 20, 24, 255), outline=kit.GOLD)
    d.rectangle([0, 395, width - 1, height - 1], fill=(40, 36, 44, 255))
    d.rounded_rectangle([150, 395, 500, 479], radius=10, fill=(150, 150, 160, 255),
                        outline=(220, 220, 230, 255), width=3)
    d.rounded_rectangle([162, 404, 488, 472], radius=8, fill=(96, 96, 108, 255))
    d.rectangle([290, 395, 322, 404], fill=(40, 40, 48, 255))  # the coin chute
    return image


def pattern_slotcabinet(width, height, cls):
    """The cabinet (class x 1000 + 70075) at its class's place: open at the reels."""
    c = int(cls)
    body, trim, name, coin = STYLE[c]
    ox, oy = CABINET_AT[c]
    image = Image.new("RGBA", (width, height), kit.CLEAR)
    d = ImageDraw.Draw(image)
    d.rounded_rectangle([0, 0, width - 1, height - 1], radius=18, fill=body, outline=trim, width=3)
    # The pay table at the top.
    d.rounded_rectangle([14, 10, width - 15, 160 - oy], radius=10, fill=(14, 14, 20, 255),
                        outline=kit.GOLD, width=2)
    kit.text_centred(d, (14, 12, width - 15, 34), "%s SLOTS  %s" % (name, coin), kit.font(14),
                     kit.LIGHT_GOLD)
    small = kit.font(9)
    for i, (a, b, s, pay) in enumerate(PAYS):
        col, row = divmod(i, 7)
        x = 24 + col * ((width - 40) // 2)
        y = 38 + row * 16
        for k, sym in enumerate((a, b, s)):
            bx = (x + k * 20, y, x + k * 20 + 18, y + 14)
            d.rectangle(bx, fill=(246, 244, 236, 255))
            if sym != 99:
                draw_symbol(d, bx, sym)
        kit.text_centred(d, (x + 62, y, x + 110, y + 14), str(pay), small, kit.WHITE)
    # The reel windows, the lamps' places and the displays.
    d.rounded_rectangle([REEL_X[0] - ox - 10, WINDOW_TOP - oy - 10, REEL_X[2] + SYMBOL_W - ox + 8,
                         WINDOW_BOTTOM - oy + 10], radius=8, fill=kit.INK, outline=kit.GOLD, width=2)
    for x in REEL_X:
        d.rectangle([x - ox, WINDOW_TOP - oy, x + SYMBOL_W - ox - 1, WINDOW_BOTTOM - oy - 1],
                    fill=kit.CLEAR)
    for y in (204, 239, 277):  # where the lamps of the top, centre and bottom line light
        d.polygon([(186 - ox, y - oy), (200 - ox, y - oy), (208 - ox, y + 9 - oy),
                   (200 - ox, y + 17 - oy), (186 - ox, y + 17 - oy)], fill=(70, 60, 40, 255),
                  outline=kit.DARK_GOLD)
    label = kit.font(8)
    for y, text in ((206, "PAID"), (238, "CREDITS"), (271, "BET")):
        kit.text_centred(d, (433 - ox, y - oy, 472 - ox, y + 10 - oy), text, label, kit.LIGHT_GOLD)
        d.rectangle([435 - ox, y + 11 - oy, 470 - ox, y + 26 - oy], fill=(20, 4, 4, 255),
                    outline=kit.DARK_GOLD)
    # The button panel and the coin slot.
    d.rectangle([0, 326 - oy, width - 1, 364 - oy], fill=tuple(int(v * 0.6) for v in body[:3]) + (255,))
    d.rounded_rectangle([418 - ox, 330 - oy, 466 - ox, 388 - oy], radius=6, fill=(30, 30, 34, 255),
                        outline=kit.GOLD, width=2)
    d.rectangle([438 - ox, 338 - oy, 446 - ox, 380 - oy], fill=kit.INK)
    kit.text_centred(d, (418 - ox, 388 - oy, 466 - ox, 400 - oy), "COINS", label, kit.LIGHT_GOLD)
    return image


def _button(width, height, text, lit, colour):
    cels = 2
    w = width // cels
    image = Image.new("RGBA", (width, height), kit.CLEAR)
    d = ImageDraw.Draw(image)
    for k in range(cels):
        x = k * w
        face = colour if lit else tuple(int(v * 0.45) for v in colour[:3]) + (255,)
        if k == 1:
            face = tuple(int(v * 0.8) for v in face[:3]) + (255,)
        d.rounded_rectangle([x, 0, x + w - 1, height - 1], radius=5, fill=kit.INK)
        d.rounded_rectangle([x + 1, 1 + k, x + w - 2, height - 2], radius=4, fill=face,
                            outline=kit.WHITE if lit else (120, 120, 120, 255))
        kit.text_centred(d, (x, k, x + w, height), text, kit.font(9, condensed=True),
                         kit.INK if lit else (200, 200, 200, 255))
    return image


BUTTONS = {"spin": ("SPIN", (90, 230, 90, 255)), "betmax": ("BET MAX", (240, 200, 60, 255)),
           "betone": ("BET ONE", (240, 200, 60, 255)), "cashout": ("CASH OUT", (240, 90, 70, 255))}


def pattern_slotbutton(width, height, which):
    """A button (k 20 to 55): NAME-lit or NAME-unlit, a normal and a pressed cel."""
    name, _, state = which.partition("-")
    text, colour = BUTTONS[name]
    return _button(width, height, text, state == "lit", colour)


def pattern_slotbigwin(width, height):
    """The big-win sign (k 60) over the top of the machine."""
    image = Image.new("RGBA", (width, height), kit.CLEAR)
    d = ImageDraw.Draw(image)
    d.rounded_rectangle([0, 0, width - 1, height - 1], radius=12, fill=kit.DARK_RED, outline=kit.LIGHT_GOLD,
                        width=3)
    for x in range(10, width - 5, 16):
        d.ellipse([x - 3, 4, x + 3, 10], fill=kit.LIGHT_GOLD)
        d.ellipse([x - 3, height - 11, x + 3, height - 5], fill=kit.LIGHT_GOLD)
    kit.text_centred(d, (0, 8, width, height - 8), "BIG WIN!", kit.font(30, serif=True),
                     kit.LIGHT_GOLD, stroke=2, stroke_fill=kit.INK)
    return image


def pattern_slothandle(width, height):
    """The handle (k 80): six cels from up to fully pulled, side by side."""
    cels = 6
    w = width // cels
    image = Image.new("RGBA", (width, height), kit.CLEAR)
    d = ImageDraw.Draw(image)
    pivot = (w // 2, height - 70)
    for k in range(cels):
        top = 20 + (height - 130) * k / (cels - 1)
        x = k * w + w // 2
        d.line([x, top, x, pivot[1]], fill=(200, 200, 210, 255), width=7)
        d.line([x - 2, top, x - 2, pivot[1]], fill=kit.WHITE, width=2)
        d.ellipse([x - 15, top - 15, x + 15, top + 15], fill=kit.RED, outline=kit.DARK_RED, width=2)
        d.ellipse([x - 8, top - 10, x - 1, top - 3], fill=(255, 160, 160, 255))
        d.rounded_rectangle([x - 16, pivot[1], x + 16, pivot[1] + 60], radius=6,
                            fill=(140, 140, 150, 255), outline=kit.INK)
    return image


def _coin(d, cx, cy, r, face=kit.GOLD):
    d.ellipse([cx - r, cy - r, cx + r, cy + r], fill=face, outline=kit.DARK_GOLD, width=2)
    d.ellipse([cx - r * 0.6, cy - r * 0.6, cx + r * 0.6, cy + r * 0.6], outline=kit.LIGHT_GOLD)


def pattern_slotcoinin(width, height):
    """The coin at the slot (k 85): cel 0 a coin waiting beside the slot, then the coin
    sliding into it."""
    cels = 6
    w = width // cels
    image = Image.new("RGBA", (width, height), kit.CLEAR)
    d = ImageDraw.Draw(image)
    for k in range(cels):
        cx = k * w + 47
        cy = 70 + k * 4
        if k == 0:
            _coin(d, k * w + 12, 100, 10)
        else:
            shrink = max(2, 10 - k * 2)
            d.ellipse([cx - shrink, cy - 10, cx + shrink, cy + 10], fill=kit.GOLD, outline=kit.DARK_GOLD)
    return image


def pattern_slotdropper(width, height):
    """A coin falling from the chute into the tray (k 90): the last cel is the coin
    lying there, where tray coins stay."""
    cels = 6
    w = width // cels
    image = Image.new("RGBA", (width, height), kit.CLEAR)
    d = ImageDraw.Draw(image)
    for k in range(cels):
        cy = 12 + (height - 26) * k / (cels - 1)
        if k == cels - 1:
            d.ellipse([k * w + 1, cy - 5, k * w + w - 2, cy + 5], fill=kit.GOLD, outline=kit.DARK_GOLD)
        else:
            _coin(d, k * w + w / 2, cy, w / 2 - 2)
    return image


def pattern_slotstream(width, height):
    """The stream of a big payout (k 95): the tray filling with coins, cel by cel."""
    cels = 8
    w = width // cels
    image = Image.new("RGBA", (width, height), kit.CLEAR)
    d = ImageDraw.Draw(image)
    noise = 7
    for k in range(cels):
        d.rectangle([k * w + 180, 0, k * w + 200, height * (k + 1) // cels], fill=(230, 190, 60, 200))
        for i in range((k + 1) * 24):
            noise = (noise * 214013 + 2531011) & 0xFFFFFFFF
            x = k * w + 50 + (noise >> 16) % (w - 100)
            y = height - 10 - ((noise >> 8) & 0xFF) % (12 + k * 6)
            d.ellipse([x - 7, y - 4, x + 7, y + 4], fill=kit.GOLD, outline=kit.DARK_GOLD)
    return image


def pattern_slotdigits(width, height):
    """The display digits (71100): cels 0 to 9, 10 blank, 11 the overflow sign."""
    cels = 12
    w = width // cels
    image = Image.new("RGBA", (width, height), kit.CLEAR)
    d = ImageDraw.Draw(image)
    fnt = kit.font(height - 1, condensed=True)
    for k in range(cels):
        box = (k * w, 0, k * w + w, height)
        d.rectangle([k * w, 0, k * w + w - 1, height - 1], fill=(20, 4, 4, 255))
        if k < 10:
            kit.text_centred(d, box, str(k), fnt, (255, 60, 40, 255))
        elif k == 11:
            d.line([k * w + 1, height // 2, k * w + w - 2, height // 2], fill=(255, 60, 40, 255), width=2)
    return image


def pattern_slotlamp(width, height):
    """A lit pay-line lamp (71105, 71110, 71115)."""
    image = Image.new("RGBA", (width, height), kit.CLEAR)
    d = ImageDraw.Draw(image)
    d.polygon([(0, 0), (14, 0), (22, height // 2), (14, height - 1), (0, height - 1)],
              fill=(255, 230, 90, 255), outline=(255, 255, 220, 255))
    return image


PATTERNS = {
    "slotsymbol": pattern_slotsymbol,
    "slotroom": pattern_slotroom,
    "slotcabinet": pattern_slotcabinet,
    "slotbutton": pattern_slotbutton,
    "slotbigwin": pattern_slotbigwin,
    "slothandle": pattern_slothandle,
    "slotcoinin": pattern_slotcoinin,
    "slotdropper": pattern_slotdropper,
    "slotstream": pattern_slotstream,
    "slotdigits": pattern_slotdigits,
    "slotlamp": pattern_slotlamp,
}


# ---------------------------------------------------------------------------------------
# Sounds: each machine's own set (its pitch lifts with the class), the coin sounds and
# the room's music.

import math  # noqa: E402

_PITCH = {1: 1.0, 2: 1.12, 3: 1.26}
_SCALE = ["C5", "D5", "E5", "G5", "A5", "C6", "D6", "E6", "G6", "A6", "C7"]


def _thunk(factor, reel):
    out = kit.silence(0.35)
    hz = 110.0 * factor * (1 + 0.12 * reel)
    for i in range(len(out)):
        out[i] += 0.8 * math.exp(-18.0 * i / kit.RATE) * math.sin(2 * math.pi * hz * i / kit.RATE)
    kit.click_at(out, 0.0, gain=0.5, hz=1400 * factor, seed=80 + reel)
    return out


def _win(factor, notes, step):
    tune = [_SCALE[k % len(_SCALE)] for k in range(notes)]
    out = kit.jingle(tune, step, gain=0.25, partials=(1.0, 0.0, 0.5, 0.0, 0.25))
    return _shift(out, factor)


def _shift(signal, factor):
    """The signal played faster by the factor (its pitch raised)."""
    n = int(len(signal) / factor)
    return [signal[min(len(signal) - 1, int(i * factor))] for i in range(n)]


def _spin_loop(factor):
    out = kit.silence(1.0)
    for k in range(20):
        kit.click_at(out, k * 0.05, gain=0.35, hz=900 * factor, decay=200.0, seed=90 + k % 4)
    return kit.looped(out, fade=0.01)


def _coins_loop(factor):
    out = kit.silence(1.6)
    for k in range(22):
        kit.click_at(out, 0.01 + k * 0.07 + (k * 37 % 11) * 0.003, gain=0.45,
                     hz=3600 * factor + 180 * (k % 5), decay=45.0, seed=100 + k)
    return kit.looped(out, fade=0.02)


def _handle(factor, variant):
    out = kit.silence(0.7)
    for k in range(8 + variant * 2):
        kit.click_at(out, k * 0.045, gain=0.3, hz=700 * factor + 60 * variant, decay=160.0,
                     seed=120 + k)
    kit.click_at(out, 0.5, gain=0.8, hz=400 * factor, decay=40.0, seed=130 + variant)
    return out


def _coin_in(variant):
    out = kit.silence(0.45)
    kit.click_at(out, 0.0, gain=0.7, hz=4200 + 300 * variant, decay=30.0, seed=140 + variant)
    kit.click_at(out, 0.12, gain=0.4, hz=2600 + 200 * variant, decay=50.0, seed=150 + variant)
    return out


def music_slots(seconds):
    """The slot room's music (31001): a bright, quick loop."""
    return _shift(kit.music_tables(seconds * 1.25), 1.25)


EFFECTS = {}
for _c, _f in _PITCH.items():
    for _reel in (1, 2, 3):
        EFFECTS["slotstop%d_%d" % (_c, _reel)] = (lambda f=_f, r=_reel: _thunk(f, r))
    for _k, (_notes, _step) in {6: (3, 0.1), 7: (5, 0.09), 8: (7, 0.08), 9: (9, 0.075),
                                10: (12, 0.07)}.items():
        EFFECTS["slotwin%d_%d" % (_c, _k)] = (lambda f=_f, n=_notes, s=_step: _win(f, n, s))
    EFFECTS["slottop%d" % _c] = (lambda f=_f: _win(f, 24, 0.09))
    EFFECTS["slotspin%d" % _c] = (lambda f=_f: _spin_loop(f))
    EFFECTS["slotcoins%d" % _c] = (lambda f=_f: _coins_loop(f))
    for _v in (0, 1, 2):
        EFFECTS["slothandle%d_%d" % (_c, _v)] = (lambda f=_f, v=_v: _handle(f, v))
        EFFECTS["slotsmall%d_%d" % (_c, _v)] = (lambda f=_f, v=_v: _win(f * (1 + 0.06 * v), 2, 0.1))
for _v in (0, 1, 2):
    EFFECTS["slotcoinin%d" % _v] = (lambda v=_v: _coin_in(v))
MUSIC = {"slots": music_slots}
