"""What the pictures of the roulette, craps and slot rooms share: the house colours, the
fonts, the casino hall behind the tables, felt, wood rails, buttons, and the figures
of the table entrances. No pictures of its own (the other areas import it)."""
import math

from PIL import Image, ImageDraw, ImageFont

FONT_DIR = "/usr/share/fonts/truetype/dejavu/"

CLEAR = (0, 0, 0, 0)
INK = (16, 12, 10, 255)
WHITE = (250, 250, 246, 255)
CREAM = (244, 236, 212, 255)
GOLD = (212, 172, 72, 255)
LIGHT_GOLD = (244, 214, 128, 255)
DARK_GOLD = (130, 94, 28, 255)
FELT = (22, 110, 58, 255)
FELT_DARK = (14, 78, 40, 255)
FELT_LINE = (236, 232, 210, 255)
RED = (196, 30, 36, 255)
DARK_RED = (120, 14, 20, 255)
BLACK = (22, 22, 26, 255)
WOOD = (104, 56, 26, 255)
WOOD_DARK = (62, 30, 12, 255)
WOOD_LIGHT = (150, 92, 44, 255)
WALL = (70, 18, 30, 255)
WALL_DARK = (40, 8, 18, 255)
CARPET = (54, 20, 64, 255)
CARPET_DOT = (120, 80, 30, 255)
NAVY = (24, 40, 96, 255)


def font(size, bold=True, condensed=False, serif=False):
    name = "DejaVu%s%s%s.ttf" % ("Serif" if serif else "Sans",
                                 "Condensed" if condensed else "",
                                 "-Bold" if bold else "")
    return ImageFont.truetype(FONT_DIR + name, size)


def text_centred(d, box, text, fnt, fill, stroke=0, stroke_fill=None):
    """Text centred in box (x0, y0, x1, y1)."""
    x0, y0, x1, y1 = box
    l, t, r, b = d.textbbox((0, 0), text, font=fnt, stroke_width=stroke)
    x = (x0 + x1 - (r - l)) / 2 - l
    y = (y0 + y1 - (b - t)) / 2 - t
    d.text((x, y), text, font=fnt, fill=fill, stroke_width=stroke, stroke_fill=stroke_fill)


def hall(width, height, seed=3):
    """The casino hall behind a table: a wall of deep red panels with gold mouldings and
    lamps, a carpet below."""
    image = Image.new("RGBA", (width, height), WALL)
    d = ImageDraw.Draw(image)
    floor = int(height * 0.62)
    for x in range(0, width, 80):
        d.rectangle([x + 6, 18, x + 74, floor - 18], fill=WALL_DARK, outline=DARK_GOLD)
        d.rectangle([x + 12, 24, x + 68, floor - 24], outline=(96, 30, 40, 255))
    d.rectangle([0, 0, width - 1, 10], fill=DARK_GOLD)
    d.line([0, 11, width, 11], fill=GOLD)
    for x in range(40, width, 160):
        d.ellipse([x - 12, 34, x + 12, 58], fill=LIGHT_GOLD, outline=GOLD)
        d.ellipse([x - 22, 28, x + 22, 64], outline=(160, 120, 50, 255))
    d.rectangle([0, floor, width - 1, height - 1], fill=CARPET)
    d.line([0, floor, width, floor], fill=GOLD, width=2)
    step = 24
    for y in range(floor + 10, height, step):
        for x in range((y // step % 2) * step // 2, width, step):
            d.regular_polygon((x, y, 4), 4, fill=CARPET_DOT)
    return image


def table_room(width, height, rail, tray, divider, seed=3):
    """The hall behind a table, the table's dark side from y 150 and its rail from rail
    on, with the felt tray (x0, y0, x1, y1) where the bankroll and the pile lie, the
    two parted at divider."""
    image = hall(width, height, seed)
    d = ImageDraw.Draw(image)
    d.rectangle([0, 150, width - 1, height - 1], fill=WOOD_DARK)
    d.rectangle([0, rail, width - 1, height - 1], fill=WOOD)
    d.line([0, rail, width, rail], fill=WOOD_LIGHT, width=2)
    d.rounded_rectangle(list(tray), radius=8, fill=FELT_DARK, outline=GOLD)
    d.line([tray[0] + 2, divider, tray[2] - 2, divider], fill=(40, 120, 70, 255))
    return image


def felt(d, box, radius=28):
    """A felt top with a padded wooden rail round it."""
    x0, y0, x1, y1 = box
    d.rounded_rectangle([x0, y0, x1, y1], radius=radius, fill=WOOD_DARK)
    d.rounded_rectangle([x0 + 3, y0 + 3, x1 - 3, y1 - 3], radius=radius - 3, fill=WOOD)
    d.rounded_rectangle([x0 + 6, y0 + 6, x1 - 6, y1 - 6], radius=radius - 6, outline=WOOD_LIGHT)
    d.rounded_rectangle([x0 + 10, y0 + 10, x1 - 10, y1 - 10], radius=radius - 10, fill=FELT)


def button_cels(width, height, cels, face=(40, 52, 120, 255)):
    """A plain raised button in cels side by side: normal, pressed, disabled,
    highlighted (as many as asked)."""
    w = width // cels
    image = Image.new("RGBA", (width, height), CLEAR)
    d = ImageDraw.Draw(image)
    shades = [face, tuple(max(0, c - 30) for c in face[:3]) + (255,), (70, 70, 78, 255),
              tuple(min(255, c + 40) for c in face[:3]) + (255,)]
    for k in range(cels):
        x = k * w
        d.rounded_rectangle([x, 0, x + w - 1, height - 1], radius=5, fill=INK)
        d.rounded_rectangle([x + 1, 1, x + w - 2, height - 2], radius=4,
                            fill=shades[k % len(shades)], outline=GOLD if k != 2 else (120, 120, 120, 255))
        if k != 1:
            d.line([x + 5, 3, x + w - 6, 3], fill=(255, 255, 255, 90))
    return image


def walker(width, height, cels):
    """The walking host of the table entrances (view 37001): a figure in a dinner jacket
    hanging below its origin at the top, striding in cels side by side."""
    w = width // cels
    image = Image.new("RGBA", (width, height), CLEAR)
    d = ImageDraw.Draw(image)
    for k in range(cels):
        ox = k * w + w // 2
        swing = math.sin(2 * math.pi * k / cels) * 10
        top = height - 200
        d.ellipse([ox - 14, top, ox + 14, top + 30], fill=(232, 190, 150, 255), outline=INK)
        d.polygon([(ox - 26, top + 36), (ox + 26, top + 36), (ox + 20, top + 120),
                   (ox - 20, top + 120)], fill=BLACK)
        d.polygon([(ox - 6, top + 36), (ox + 6, top + 36), (ox, top + 70)], fill=WHITE)
        d.polygon([(ox - 3, top + 38), (ox + 3, top + 38), (ox, top + 44)], fill=RED)
        for side in (-1, 1):
            d.line([ox, top + 120, ox + side * 6 + swing * side, top + 196], fill=BLACK, width=11)
            d.line([ox + side * 24, top + 42, ox + side * 28 - swing * side, top + 110],
                   fill=BLACK, width=9)
    return image


def wheel_image(size, turn, pockets, numbers, red):
    """A roulette wheel of a diameter, turned by an angle (radians, clockwise on screen):
    pocket p holds numbers[p] from angle pockets[p][0] to pockets[p][1]. From the
    outside in: the wooden bowl, the ball track, the ring of numbers, the pockets (where
    the ball rests, at 0.59 to 0.72 of the radius) and the turret."""
    scale = 3
    big = size * scale
    image = Image.new("RGBA", (big, big), CLEAR)
    d = ImageDraw.Draw(image)
    c = big / 2
    r_out = c - 1

    def disc(r, **kw):
        d.ellipse([c - r, c - r, c + r, c + r], **kw)

    def sector(a0, a1, r0, r1, **kw):
        steps = 6
        pts = [(c + math.cos(a0 + (a1 - a0) * s / steps) * r1,
                c + math.sin(a0 + (a1 - a0) * s / steps) * r1) for s in range(steps + 1)]
        pts += [(c + math.cos(a1 - (a1 - a0) * s / steps) * r0,
                 c + math.sin(a1 - (a1 - a0) * s / steps) * r0) for s in range(steps + 1)]
        d.polygon(pts, **kw)

    disc(r_out, fill=WOOD_DARK)
    disc(r_out * 0.96, fill=WOOD)
    disc(r_out * 0.82, fill=(52, 30, 16, 255))
    r_num_out, r_num_in, r_pocket_in = r_out * 0.80, r_out * 0.71, r_out * 0.58
    for (a0, a1), number in zip(pockets, numbers):
        colour = FELT if number in (0, 37) else (RED if number in red else BLACK)
        sector(a0 + turn, a1 + turn, r_num_in, r_num_out, fill=colour, outline=GOLD)
        shade = tuple(int(v * 0.7) for v in colour[:3]) + (255,)
        sector(a0 + turn, a1 + turn, r_pocket_in, r_num_in, fill=shade, outline=GOLD)
    if size >= 120:
        fnt = font(max(6, int(size * 0.034)) * scale, condensed=True)
        for (a0, a1), number in zip(pockets, numbers):
            a = (a0 + a1) / 2 + turn
            r = (r_num_in + r_num_out) / 2
            text = "00" if number == 37 else str(number)
            glyph = Image.new("RGBA", (int(size * 0.09 * scale), int(size * 0.05 * scale)), CLEAR)
            text_centred(ImageDraw.Draw(glyph), (0, 0, glyph.width, glyph.height), text, fnt,
                         WHITE)
            glyph = glyph.rotate(-math.degrees(a) - 90, expand=True, resample=Image.BICUBIC)
            image.alpha_composite(glyph, (int(c + math.cos(a) * r - glyph.width / 2),
                                          int(c + math.sin(a) * r - glyph.height / 2)))
    r_cone = r_pocket_in * 0.97
    disc(r_cone, fill=WOOD_LIGHT, outline=GOLD)
    disc(r_cone * 0.7, fill=WOOD)
    for k in range(4):
        a = turn + k * math.pi / 2
        d.line([c + math.cos(a) * r_cone * 0.2, c + math.sin(a) * r_cone * 0.2,
                c + math.cos(a) * r_cone * 0.85, c + math.sin(a) * r_cone * 0.85],
               fill=LIGHT_GOLD, width=scale * 3)
    disc(r_cone * 0.2, fill=GOLD, outline=DARK_GOLD)
    return image.resize((size, size), Image.LANCZOS)


def drop_shadow(image, offset=3, alpha=90):
    """The image on a soft shadow (same size; the shadow is cut at the edges)."""
    shadow = Image.new("RGBA", image.size, CLEAR)
    mask = image.getchannel("A").point(lambda a: alpha if a > 0 else 0)
    shadow.paste((0, 0, 0, 255), (offset, offset), mask)
    shadow.alpha_composite(image)
    return shadow


# ---------------------------------------------------------------------------------------
# Sounds of the tables made by code (22050 Hz mono floats, see data/sounds.py).

import sounds  # noqa: E402

RATE = sounds.RATE


def silence(seconds):
    return [0.0] * int(seconds * RATE)


def click_at(buffer, start, gain=0.6, hz=2400.0, decay=90.0, seed=5):
    """A hard click (a ball or a die striking wood)."""
    noise = sounds.Noise(seed)
    first = int(start * RATE)
    for i in range(min(int(0.06 * RATE), len(buffer) - first)):
        env = math.exp(-decay * i / RATE)
        buffer[first + i] += gain * env * (0.6 * noise.next() + 0.4 * math.sin(2 * math.pi * hz * i / RATE))


def band_noise(seconds, seed, smooth=0.15, swell=None):
    """Noise softened by a one-pole filter (a crowd, a rolling ball); swell(t) 0..1 shapes it."""
    noise = sounds.Noise(seed)
    n = int(seconds * RATE)
    out, y = [], 0.0
    for i in range(n):
        y += smooth * (noise.next() - y)
        env = swell(i / n) if swell else 1.0
        out.append(y * env)
    return out


def looped(signal, fade=0.05):
    """Fades the ends into each other so that the sound loops without a click."""
    f = int(fade * RATE)
    out = list(signal)
    for i in range(f):
        w = i / f
        out[i] = out[i] * w + out[len(out) - f + i] * (1 - w)
    return out[: len(out) - f]


def jingle(notes, step, length=None, partials=(1.0, 0.5, 0.25), gain=0.3, decay=5.0):
    """Notes (names as in data/sounds.py) one after another, step seconds apart."""
    total = length or step * len(notes) + 0.6
    out = [0.0] * int(total * RATE)
    for k, name in enumerate(notes):
        if name:
            sounds.add_note(out, k * step, min(0.8, total - k * step), sounds._hz(name), gain,
                            decay=decay, partials=partials)
    return out


def effect_crowd_loop():
    """The murmur of the hall (32007, looping)."""
    base = band_noise(4.2, 21, smooth=0.06,
                      swell=lambda t: 0.7 + 0.3 * math.sin(2 * math.pi * 3 * t))
    return looped(base)


def effect_cheer():
    return band_noise(1.4, 23, smooth=0.2, swell=lambda t: min(1.0, t * 6) * (1 - t) ** 1.5)


def effect_chips():
    out = silence(0.7)
    for k in range(9):
        click_at(out, 0.02 + k * 0.06 + (k % 3) * 0.011, gain=0.5, hz=3200 + 120 * k, seed=30 + k)
    return out


def effect_ding():
    return jingle(["E6", "C6"], 0.14, partials=(1.0, 0.0, 0.4, 0.0, 0.2))


def effect_laugh():
    out = silence(1.2)
    for k in range(5):
        seg = sounds.effect_sweep(0.16, 420 - 30 * k, 320 - 30 * k)
        first = int((0.05 + k * 0.2) * RATE)
        for i, v in enumerate(seg):
            out[first + i] += v * 0.7
    return out


def effect_far_jackpot():
    return jingle(["C6", "E6", "G6", "C7", "G6", "C7"], 0.09, gain=0.18)


_BARS = [("C2", ("E3", "G3", "C4"), ["E5", "G5", "C6", "G5"]),
         ("A1", ("E3", "A3", "C4"), ["A5", "E5", "C5", "E5"]),
         ("F1", ("F3", "A3", "C4"), ["F5", "A5", "C6", "A5"]),
         ("G1", ("D3", "G3", "B3"), ["D6", "B5", "G5", "B5"])]


def music_tables(seconds):
    """The tables' music (31000): a slow swing over four chords."""
    bars = max(4, int(round(seconds / 2.4)))
    beat = seconds / (bars * 4)
    out = [0.0] * int(seconds * RATE)
    for b in range(bars):
        bass, chord, tune = _BARS[b % len(_BARS)]
        t0 = b * 4 * beat
        for k in range(4):
            sounds.add_note(out, t0 + k * beat, beat * 0.9, sounds._hz(bass) * (1.5 if k % 2 else 1),
                            0.28, decay=3.0, partials=(1.0, 0.5, 0.2))
        for k in (1, 3):
            for name in chord:
                sounds.add_note(out, t0 + k * beat, beat * 0.8, sounds._hz(name), 0.07, decay=5.0,
                                partials=(1.0, 0.3))
        for k, name in enumerate(tune):
            if (b + k) % 3 != 2:
                sounds.add_note(out, t0 + k * beat + beat * 0.5, beat, sounds._hz(name), 0.12,
                                decay=2.5, partials=(1.0, 0.3, 0.1))
    return out


EFFECTS = {
    "tablecrowd": effect_crowd_loop,
    "tablecheer": effect_cheer,
    "tablechips": effect_chips,
    "tableding": effect_ding,
    "tablelaugh": effect_laugh,
    "tablejackpot": effect_far_jackpot,
}
MUSIC = {"tables": music_tables}


def pattern_walker(width, height):
    """The host of the table entrances (37001), four cels."""
    return walker(width, height, 4)


PATTERNS = {"walker": pattern_walker}
