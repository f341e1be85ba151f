"""The intro's movie, made by code: a short title film of the hotel-casino at night.

Frames are drawn with Pillow and stored as JPEG pictures (Motion JPEG) in an AVI file
with its sound as 16-bit PCM beside them, which the game's media libraries read. The
film is four seconds at 15 frames a second, 640 x 480: a night sky over the hotel's
skyline whose windows light up one after another, two searchlights sweeping, and the
name of the house fading in with a chime; under it a swelling chord.

Everything comes from fixed numbers, so the same sources give the same bytes (with the
same Pillow and libjpeg; generate.py records both in versions.txt).
"""
import io
import math
import struct

import sounds

WIDTH, HEIGHT = 640, 480
FPS = 15
SECONDS = 4
FRAMES = FPS * SECONDS
TITLE = "Velko Casino"
TITLE_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf"
FONT_FILES = (TITLE_FONT,)

SKY_TOP = (4, 6, 22)
SKY_LOW = (38, 30, 78)
BUILDING = (14, 14, 26)
WINDOW_LIT = (255, 214, 120)
WINDOW_DARK = (34, 32, 48)
BEAM = (120, 130, 190)
GOLD = (236, 190, 80)
DEEP_GOLD = (150, 96, 20)


class Lcg:
    """The data set's generator x = x * 214013 + 2531011."""

    def __init__(self, seed):
        self.x = seed

    def next(self, n):
        self.x = (self.x * 214013 + 2531011) & 0xFFFFFFFF
        return ((self.x >> 16) & 0x7FFF) % n


def _skyline():
    """The towers of the hotel and its neighbours: (left, top, right) on the ground line,
    and each tower's windows as (x, y, order) where order says when it lights up."""
    rng = Lcg(2024)
    towers = [(20, 300, 110), (120, 250, 200), (210, 170, 330), (340, 220, 420),
              (430, 280, 520), (530, 240, 620)]
    windows = []
    for left, top, right in towers:
        for y in range(top + 12, 440, 18):
            for x in range(left + 8, right - 8, 14):
                windows.append((x, y, rng.next(FRAMES)))
    return towers, windows


TOWERS, WINDOWS = _skyline()
def _stars():
    rng = Lcg(77)
    return [(rng.next(WIDTH), rng.next(300), 1 + rng.next(2)) for _ in range(90)]


STARS = _stars()


def _frame(index):
    from PIL import Image, ImageDraw, ImageFont

    t = index / FPS
    image = Image.new("RGB", (WIDTH, HEIGHT))
    draw = ImageDraw.Draw(image)
    for y in range(HEIGHT):
        k = min(1.0, y / 440)
        draw.line([(0, y), (WIDTH, y)],
                  fill=tuple(int(a + (b - a) * k) for a, b in zip(SKY_TOP, SKY_LOW)))
    for i, (x, y, size) in enumerate(STARS):
        twinkle = 150 + int(100 * (0.5 + 0.5 * math.sin(t * 3 + i)))
        draw.rectangle([x, y, x + size - 1, y + size - 1], fill=(twinkle, twinkle, twinkle))
    # Two searchlights from behind the hotel, swinging in opposite directions, half
    # transparent over the sky.
    beams = Image.new("L", (WIDTH, HEIGHT))
    beam_draw = ImageDraw.Draw(beams)
    for centre, phase in ((270, 0.0), (380, math.pi)):
        angle = math.pi / 2 + 0.55 * math.sin(t * 1.3 + phase)
        ends = [(centre + 800 * math.cos(angle + d), 440 - 800 * math.sin(angle + d))
                for d in (-0.07, 0.07)]
        beam_draw.polygon([(centre - 4, 440), ends[0], ends[1], (centre + 4, 440)], fill=90)
    image.paste(BEAM, mask=beams)
    for left, top, right in TOWERS:
        draw.rectangle([left, top, right, 479], fill=BUILDING)
    for x, y, order in WINDOWS:
        draw.rectangle([x, y, x + 6, y + 8], fill=WINDOW_LIT if order <= index else WINDOW_DARK)
    draw.rectangle([0, 440, WIDTH, HEIGHT], fill=(8, 8, 14))
    # The name fades in from 1.5 s on and grows a little.
    if t >= 1.5:
        k = min(1.0, (t - 1.5) / 1.2)
        font = ImageFont.truetype(TITLE_FONT, int(44 + 20 * k))
        box = draw.textbbox((0, 0), TITLE, font=font)
        x = (WIDTH - (box[2] - box[0])) // 2
        y = 90 - box[1]
        colour = tuple(int(c * k + s * (1 - k)) for c, s in zip(GOLD, SKY_LOW))
        shadow = tuple(int(c * k + s * (1 - k)) for c, s in zip(DEEP_GOLD, SKY_LOW))
        draw.text((x + 3, y + 3), TITLE, font=font, fill=shadow)
        draw.text((x, y), TITLE, font=font, fill=colour)
    out = io.BytesIO()
    image.save(out, "JPEG", quality=82, subsampling=2, optimize=False)
    return out.getvalue()


def _sound():
    """A swelling F major chord, and a chime when the name appears."""
    n = SECONDS * sounds.RATE
    out = [0.0] * n
    for hz in (174.6, 220.0, 261.6, 349.2):
        phase = 2 * math.pi * hz / sounds.RATE
        for i in range(n):
            swell = min(1.0, i / (1.5 * sounds.RATE)) * min(1.0, (n - i) / (0.5 * sounds.RATE))
            out[i] += 0.12 * swell * (math.sin(phase * i) + 0.3 * math.sin(2 * phase * i))
    bell = (1.0, 0.0, 0.45, 0.0, 0.2)
    sounds.add_note(out, 1.5, 2.4, 1046.5, 0.3, decay=2.5, partials=bell)
    sounds.add_note(out, 1.62, 2.2, 1568.0, 0.22, decay=2.5, partials=bell)
    return sounds.normalised(out, 0.7)


def _chunk(tag, data):
    pad = b"\0" if len(data) % 2 else b""
    return tag + struct.pack("<I", len(data)) + data + pad


def _list(kind, body):
    return _chunk(b"LIST", kind + body)


def avi_bytes(frames, samples, rate=sounds.RATE):
    """An AVI file of Motion JPEG frames (FPS a second) and 16-bit mono PCM."""
    per_frame = len(samples) // len(frames)
    biggest = max(len(f) for f in frames)
    avih = struct.pack("<10I4I", 1000000 // FPS, biggest * FPS + 2 * rate, 0, 0x10 | 0x100,
                       len(frames), 0, 2, biggest + 8, WIDTH, HEIGHT, 0, 0, 0, 0)
    vids = struct.pack("<4s4sIHHIIIIIIIIhhhh", b"vids", b"MJPG", 0, 0, 0, 0, 1, FPS, 0,
                       len(frames), biggest, 0xFFFFFFFF, 0, 0, 0, WIDTH, HEIGHT)
    bitmap = struct.pack("<IiiHH4sIiiII", 40, WIDTH, HEIGHT, 1, 24, b"MJPG", WIDTH * HEIGHT * 3,
                         0, 0, 0, 0)
    auds = struct.pack("<4s4sIHHIIIIIIIIhhhh", b"auds", b"\0\0\0\0", 0, 0, 0, 0, 2, 2 * rate,
                       0, len(samples), per_frame * 2, 0xFFFFFFFF, 2, 0, 0, 0, 0)
    wave = struct.pack("<HHIIHHH", 1, 1, rate, 2 * rate, 2, 16, 0)
    header = _list(b"hdrl", _chunk(b"avih", avih) +
                   _list(b"strl", _chunk(b"strh", vids) + _chunk(b"strf", bitmap)) +
                   _list(b"strl", _chunk(b"strh", auds) + _chunk(b"strf", wave)))
    movi = b""
    index = b""
    for i, frame in enumerate(frames):
        end = len(samples) if i == len(frames) - 1 else (i + 1) * per_frame
        pcm = struct.pack("<%dh" % (end - i * per_frame), *samples[i * per_frame:end])
        for tag, data in ((b"01wb", pcm), (b"00dc", frame)):
            # Offsets count from the "movi" list type, as the format has them.
            index += struct.pack("<4sIII", tag, 0x10, 4 + len(movi), len(data))
            movi += _chunk(tag, data)
    body = b"AVI " + header + _list(b"movi", movi) + _chunk(b"idx1", index)
    return b"RIFF" + struct.pack("<I", len(body)) + body


def make_movie(out_path):
    frames = [_frame(i) for i in range(FRAMES)]
    with open(out_path, "wb") as f:
        f.write(avi_bytes(frames, _sound()))


FILES = {"tromble.avi": make_movie}
