"""Pictures of on-line play: the chat log's strips, the emoticon buttons, the persona icons
of the chat rooms and the offer dialogs' check box. Drawn with Pillow in the house
colours (navy and gold, as the game's own boxes)."""
from PIL import Image, ImageDraw

NAVY = (24, 40, 96, 255)
DEEP = (16, 24, 56, 255)
GOLD = (200, 160, 64, 255)
LIGHT_GOLD = (240, 208, 120, 255)
DARK_GOLD = (120, 88, 24, 255)
CREAM = (244, 236, 212, 255)
INK = (24, 20, 16, 255)
WHITE = (250, 250, 246, 255)
FACE = (248, 204, 72, 255)
RED = (176, 40, 40, 255)
TONGUE = (214, 96, 100, 255)
CLEAR = (0, 0, 0, 0)


def _strip(width, height, grip):
    """A navy strip with a gold edge; grip draws the little ridges that say "drag me"."""
    image = Image.new("RGBA", (width, height), NAVY)
    d = ImageDraw.Draw(image)
    d.rectangle([0, 0, width - 1, height - 1], outline=GOLD)
    if grip:
        mid = height // 2
        for x in range(width // 2 - 24, width // 2 + 25, 4):
            d.line([x, mid - 3, x, mid + 2], fill=LIGHT_GOLD)
    return image


def pattern_chatbar(width, height):
    """The chat log's title strip (view 99997)."""
    return _strip(width, height, True)


def pattern_chatline(width, height):
    """A line of the log (view 99996): a dark band, a faint rule at its foot."""
    image = Image.new("RGBA", (width, height), DEEP)
    d = ImageDraw.Draw(image)
    d.line([0, 0, 0, height - 1], fill=GOLD)
    d.line([width - 1, 0, width - 1, height - 1], fill=GOLD)
    d.line([4, height - 1, width - 5, height - 1], fill=NAVY)
    return image


def pattern_chatsize(width, height):
    """The size strip under the lines (view 99995): the edit text is written on it."""
    image = Image.new("RGBA", (width, height), CREAM)
    d = ImageDraw.Draw(image)
    d.rectangle([0, 0, width - 1, height - 1], outline=GOLD)
    d.line([1, 1, width - 2, 1], fill=DARK_GOLD)
    for x in (width - 12, width - 8, width - 4):
        d.line([x, height - 3, width - 3, x - width + height], fill=DARK_GOLD)
    return image


def _face(d, box, emotion):
    """A round face in box (x0, y0, x1, y1) showing emotion 1..9."""
    x0, y0, x1, y1 = box
    d.ellipse(box, fill=FACE, outline=INK)
    w, h = x1 - x0, y1 - y0
    ex, ey = (x0 + w * 0.34, x0 + w * 0.66), y0 + h * 0.38
    mx0, mx1, my = x0 + w * 0.3, x0 + w * 0.7, y0 + h * 0.68

    def eye(x, shut=False, wide=False):
        if shut:
            d.line([x - 2, ey, x + 2, ey], fill=INK)
        elif wide:
            d.ellipse([x - 2, ey - 2, x + 2, ey + 2], fill=WHITE, outline=INK)
        else:
            d.ellipse([x - 1, ey - 1, x + 1, ey + 1], fill=INK)

    if emotion == 7:  # cool: shades
        d.rectangle([ex[0] - 3, ey - 2, ex[1] + 3, ey + 1], fill=INK)
    else:
        eye(ex[0], wide=emotion in (6,))
        eye(ex[1], shut=emotion == 8, wide=emotion in (6,))
    if emotion == 1:
        d.line([mx0, my, mx1, my], fill=INK)
    elif emotion in (2, 7, 8):
        d.arc([mx0, my - 4, mx1, my + 2], 20, 160, fill=INK)
    elif emotion == 3:
        d.chord([mx0, my - 4, mx1, my + 3], 0, 180, fill=INK)
    elif emotion == 4:
        d.line([mx0, my + 1, mx1, my - 1], fill=INK)
        d.ellipse([x1 - 4, y0, x1, y0 + 4], fill=WHITE, outline=INK)
    elif emotion == 5:
        d.arc([mx0, my, mx1, my + 5], 200, 340, fill=INK)
    elif emotion == 6:
        d.ellipse([(mx0 + mx1) / 2 - 2, my - 2, (mx0 + mx1) / 2 + 2, my + 2], fill=INK)
    elif emotion == 9:
        d.line([mx0, my, mx1, my], fill=INK)
        d.chord([(mx0 + mx1) / 2 - 3, my - 2, (mx0 + mx1) / 2 + 3, my + 4], 0, 180, fill=TONGUE)


def pattern_emoticon(width, height, emotion):
    """Emoticon button n (views 1051..1059): normal and pressed cels side by side."""
    n = int(emotion)
    cel_w = width // 2
    image = Image.new("RGBA", (width, height), CLEAR)
    d = ImageDraw.Draw(image)
    for cel, (face, edge) in enumerate(((NAVY, LIGHT_GOLD), (DEEP, DARK_GOLD))):
        x = cel * cel_w
        d.rectangle([x, 0, x + cel_w - 1, height - 1], fill=face, outline=edge)
        off = cel
        _face(d, (x + 4 + off, 3 + off, x + cel_w - 5 + off, height - 4 + off), n)
    return image


# The ten personas' colours: shirt, hair, skin.
PERSONAS = [
    ((40, 90, 200), (84, 52, 30), (236, 188, 150)),
    ((200, 60, 120), (220, 180, 80), (244, 204, 170)),
    ((40, 150, 80), (30, 24, 20), (186, 130, 92)),
    ((180, 40, 40), (120, 60, 24), (236, 188, 150)),
    ((90, 60, 160), (60, 40, 24), (206, 152, 116)),
    ((230, 140, 30), (170, 40, 20), (244, 204, 170)),
    ((30, 130, 150), (200, 200, 200), (236, 188, 150)),
    ((150, 30, 90), (30, 24, 20), (150, 100, 70)),
    ((110, 110, 40), (84, 52, 30), (220, 170, 130)),
    ((60, 60, 70), (240, 220, 120), (244, 204, 170)),
]
ICON_W, ICON_H = 48, 64
EMOTE_CELS = 5


def _figure(d, x, y, persona, emotion, step):
    """One cel of a persona figure at (x, y): standing (emotion 1) or an emote, whose
    strength grows with step 0..4 and peaks at the middle cel."""
    shirt, hair, skin = PERSONAS[persona]
    shirt, hair, skin = shirt + (255,), hair + (255,), skin + (255,)
    k = (2 - abs(step - 2)) / 2.0 if emotion > 1 else 0.0  # 0 .. 1 .. 0
    cx = x + ICON_W // 2
    lift = int(6 * k) if emotion in (3, 6, 7) else 0
    # Body and arms.
    d.rounded_rectangle([cx - 13, y + 30, cx + 13, y + 60], 6, fill=shirt, outline=INK)
    arm = int(14 * k)
    d.line([cx - 13, y + 34, cx - 19, y + 52 - arm], fill=INK, width=3)
    d.line([cx + 13, y + 34, cx + 19, y + 52 - (arm if emotion in (3, 6, 7, 9) else 0)],
           fill=INK, width=3)
    # Head with hair.
    top = y + 4 - lift
    d.ellipse([cx - 12, top, cx + 12, top + 26], fill=skin, outline=INK)
    d.chord([cx - 12, top - 1, cx + 12, top + 14], 180, 360, fill=hair)
    ey = top + 13
    if emotion == 8 and k > 0:
        d.line([cx - 6, ey, cx - 2, ey], fill=INK)
    else:
        d.ellipse([cx - 6, ey - 1, cx - 3, ey + 2], fill=INK)
    d.ellipse([cx + 3, ey - 1, cx + 6, ey + 2], fill=INK)
    my = top + 20
    if emotion in (2, 3, 7, 8) and k > 0:
        d.chord([cx - 6, my - 3, cx + 6, my + 3 + int(3 * k)], 0, 180, fill=RED)
    elif emotion == 5 and k > 0:
        d.arc([cx - 5, my, cx + 5, my + 6], 200, 340, fill=INK)
    elif emotion == 6 and k > 0:
        d.ellipse([cx - 3, my - 2, cx + 3, my + 3], fill=INK)
    elif emotion == 9 and k > 0:
        d.chord([cx - 3, my - 1, cx + 3, my + 5], 0, 180, fill=TONGUE)
    elif emotion == 4 and k > 0:
        d.line([cx - 4, my + 1, cx + 4, my - 1], fill=INK)
        d.ellipse([cx + 14, top - 6, cx + 20, top], fill=WHITE, outline=INK)
    else:
        d.line([cx - 4, my, cx + 4, my], fill=INK)


def pattern_persona(width, height, persona):
    """The persona icon of persona n: loop 0 and 1 the standing figure (one cel), loops 2
    to 9 the emotes (five cels: to the middle cel and back), one loop a row."""
    p = int(persona)
    image = Image.new("RGBA", (width, height), CLEAR)
    d = ImageDraw.Draw(image)
    for loop in range(10):
        emotion = max(1, loop)
        cels = 1 if loop < 2 else EMOTE_CELS
        for cel in range(cels):
            _figure(d, cel * ICON_W, loop * ICON_H, p, emotion, cel)
    return image


def pattern_checkbox(width, height):
    """The offer dialogs' check box: loop 0 unticked, loop 1 ticked; each with a normal
    and a pressed cel."""
    cel_w, cel_h = width // 2, height // 2
    image = Image.new("RGBA", (width, height), CLEAR)
    d = ImageDraw.Draw(image)
    for loop in range(2):
        for cel in range(2):
            x, y = cel * cel_w, loop * cel_h
            d.rectangle([x, y, x + cel_w - 1, y + cel_h - 1],
                        fill=CREAM if cel == 0 else LIGHT_GOLD, outline=INK)
            d.rectangle([x + 1, y + 1, x + cel_w - 2, y + cel_h - 2], outline=DARK_GOLD)
            if loop == 1:
                d.line([x + 4, y + cel_h // 2, x + cel_w // 2 - 1, y + cel_h - 5], fill=INK, width=2)
                d.line([x + cel_w // 2 - 1, y + cel_h - 5, x + cel_w - 4, y + 3], fill=INK, width=2)
    return image


PATTERNS = {"chatbar": pattern_chatbar, "chatline": pattern_chatline,
            "chatsize": pattern_chatsize, "emoticon": pattern_emoticon,
            "persona": pattern_persona, "checkbox": pattern_checkbox}
