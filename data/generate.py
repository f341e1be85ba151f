#!/usr/bin/env python3
"""Builds the game's data set: resource.vol, audio.vol and sync.vol from manifest.tsv.

Every resource is made as the manifest says (a committed file, a generated picture made
into a view by trompack, a font, a message file, a tone, an effect or music made by code,
a line spoken by espeak-ng and its lip-sync list), staged one folder per archive, and
packed with trompack.
Files of data/loose/, when there are any, are copied next to the archives, and so are
the files the areas make by code (FILES, such as the intro's movie); the help pages of
data/help/ go into the help folder beside them. versions.txt next to them records the
tools the set was made with (espeak-ng, FreeType, Pillow, libjpeg and each font file by
its digest), and digests.txt the digest of every resource by the area that lists it, so
that a difference in bytes can be told from a difference in tools. The output depends
only on the sources and those tools: nothing records a time, and names are packed
sorted.
"""
import argparse
import concurrent.futures
import glob
import hashlib
import importlib.util
import math
import os
import re
import shutil
import struct
import subprocess
import sys
import zlib

import art
import sounds
import speech

ARCHIVES = ("resource", "audio", "sync")
EXTENSIONS = {"bitmap": "", "wave": "WAV", "palette": "PAL", "sync": "", "font": "FNT",
              "view": "TEX", "message": "ME"}


def fail(message):
    sys.exit("generate.py: " + message)


BASE36 = "0123456789abcdefghijklmnopqrstuvwxyz"
MODULES_PER_LETTER = 46656  # 36 ** 3


def base36(value, width):
    digits = ""
    for _ in range(width):
        value, d = divmod(value, 36)
        digits = BASE36[d] + digits
    return digits


def parse_key(text):
    """"key:MODULE,NOUN,VERB,COND,SEQ" as five numbers, or None."""
    if not text.startswith("key:"):
        return None
    fields = text[4:].split(",")
    if len(fields) != 5 or not all(f.isdigit() for f in fields):
        fail("a message key is key:MODULE,NOUN,VERB,COND,SEQ, not " + text)
    key = tuple(int(f) for f in fields)
    if key[1] >= 1296 or key[2] >= 1296 or key[3] >= 1296 or key[4] >= 36 or key[0] >= 2 * MODULES_PER_LETTER:
        fail("the line %s has no recording name" % text)
    return key


def key_name(letter, key):
    """The engine's name of a line's recording ("A") or lip-sync list ("S"): the letter
    (the next one for modules from 46656 on), module, noun, verb, ".", cond, seq."""
    module, noun, verb, cond, seq = key
    if module >= MODULES_PER_LETTER:
        module -= MODULES_PER_LETTER
        letter = chr(ord(letter) + 1)
    return "%s%s%s%s.%s%s" % (letter, base36(module, 3), base36(noun, 2), base36(verb, 2),
                              base36(cond, 2), base36(seq, 1))


def resource_name(kind, number):
    if kind not in EXTENSIONS:
        fail("unknown resource type " + kind)
    key = parse_key(number)
    if key is not None:
        if kind not in ("wave", "sync"):
            fail("only recordings and lip-sync lists are named by message keys")
        return key_name("A" if kind == "wave" else "S", key)
    if not number.lstrip("-").isdigit():
        return number  # a resource asked for by name
    ext = EXTENSIONS[kind]
    return "%d.%s" % (int(number), ext) if ext else "%d" % int(number)


# ---------------------------------------------------------------------------------------
# Pictures: RGBA rows, written as PNG for trompack.

def write_png(path, width, height, rows):
    def chunk(tag, data):
        return (struct.pack(">I", len(data)) + tag + data +
                struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF))
    raw = b"".join(b"\0" + bytes(row) for row in rows)
    png = (b"\x89PNG\r\n\x1a\n" +
           chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
           chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
    with open(path, "wb") as f:
        f.write(png)


def pattern_testcard(width, height):
    """Eight colour bars, a white frame and a transparent corner: checks colours,
    edges and transparency at a glance."""
    bars = [(255, 255, 255), (255, 255, 0), (0, 255, 255), (0, 255, 0),
            (255, 0, 255), (255, 0, 0), (0, 0, 255), (16, 16, 16)]
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            if x < 4 and y < 4:
                px = (0, 0, 0, 0)  # transparent corner
            elif x == 0 or y == 0 or x == width - 1 or y == height - 1:
                px = (255, 255, 255, 255)
            elif y >= height * 3 // 4:
                level = x * 255 // max(1, width - 1)  # a grey ramp, quantised
                level = level // 32 * 32
                px = (level, level, level, 255)
            else:
                r, g, b = bars[x * len(bars) // width]
                px = (r, g, b, 255)
            row.extend(px)
        rows.append(row)
    return rows


def pattern_buttons(width, height):
    """A 2 x 2 grid of button faces: each cel a framed face in its own colour, lighter
    in the second column (as a pressed or lit state), with a half-transparent shadow."""
    faces = [[(40, 90, 200), (90, 150, 255)], [(200, 60, 40), (255, 120, 90)]]
    rows = []
    cw, ch = width // 2, height // 2
    for y in range(height):
        row = []
        for x in range(width):
            loop, cel = y // ch, x // cw
            cx, cy = x % cw, y % ch
            if cx >= cw - 2 or cy >= ch - 2:
                px = (0, 0, 0, 128)  # shadow
            elif cx == 0 or cy == 0 or cx == cw - 3 or cy == ch - 3:
                px = (255, 255, 255, 255)
            else:
                r, g, b = faces[loop][cel]
                px = (r, g, b, 255)
            row.extend(px)
        rows.append(row)
    return rows


# Colours of the game's own boxes, buttons and menus.
NAVY = (24, 40, 96)
GOLD = (200, 160, 64)
DARK_GOLD = (120, 88, 24)
LIGHT_GOLD = (240, 208, 120)
CREAM = (244, 236, 212)
GREY = (176, 176, 176)
BLACK = (0, 0, 0)
# Ink of edges and symbols that the pointer must hit: a pixel of the colour of index 0
# (black) counts as transparent in hit tests.
INK = (24, 20, 16)


def framed(width, height, inside, border, bevel=None):
    """A rectangle with a border of one colour and, with bevel, a lighter top-left
    and darker bottom-right edge inside the border (a raised face)."""
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            if x == 0 or y == 0 or x == width - 1 or y == height - 1:
                px = border
            elif bevel and (x == 1 or y == 1):
                px = bevel[0]
            elif bevel and (x == width - 2 or y == height - 2):
                px = bevel[1]
            else:
                px = inside
            row.append(px)
        rows.append(row)
    return rows


def side_by_side(cels):
    """Cels of equal size as one picture, left to right."""
    return [sum((cel[y] for cel in cels), []) for y in range(len(cels[0]))]


def rgba(rows):
    return [[c for px in row for c in (px + (255,) if len(px) == 3 else px)] for row in rows]


def pattern_panel(width, height):
    """The body every dialog box is drawn on: a gold border round a cream body."""
    rows = framed(width, height, CREAM, DARK_GOLD)
    for y in range(1, height - 1):
        for x in range(1, width - 1):
            if x in (1, 2) or y in (1, 2) or x in (width - 2, width - 3) or y in (height - 2, height - 3):
                rows[y][x] = GOLD
    return rows


def pattern_dialog(width, height):
    """A dialog box: the panel with a navy title bar for the white title (rows 3 to 22,
    where the title line and the limits box's Exit button sit)."""
    rows = pattern_panel(width, height)
    for y in range(3, 23):
        for x in range(3, width - 3):
            rows[y][x] = GOLD if y == 22 else NAVY
    return rgba(rows)


def pattern_button(width, height, cels=2):
    """A push button's cels: normal (raised gold), pressed (sunken, darker)."""
    w = width // cels
    normal = framed(w, height, GOLD, INK, (LIGHT_GOLD, DARK_GOLD))
    pressed = framed(w, height, (176, 136, 48), INK, (DARK_GOLD, LIGHT_GOLD))
    return rgba(side_by_side([normal, pressed][:cels]))


def pattern_closebutton(width, height):
    """The limits box's Exit button, a small square at the end of the title bar: a
    button face with a cross, normal and pressed."""
    w = width // 2
    cels = []
    for face in ((GOLD, (LIGHT_GOLD, DARK_GOLD)), ((176, 136, 48), (DARK_GOLD, LIGHT_GOLD))):
        cel = framed(w, height, face[0], INK, face[1])
        for i in range(3, min(w, height) - 3):
            for dx in (0, 1):  # strokes two pixels wide
                cel[i][min(i + dx, w - 4)] = INK
                cel[i][max(w - 1 - i - dx, 3)] = INK
        cels.append(cel)
    return rgba(side_by_side(cels))


def menu_row(width, height, inside, edge=NAVY):
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            row.append(edge if x < 2 or x >= width - 2 else inside)
        rows.append(row)
    return rows


MENU_FACES = (CREAM, (255, 248, 224), (216, 212, 200), NAVY)  # normal, pressed, disabled, lit


def pattern_menuentry(width, height, arrow=False):
    """A menu entry's four cels (normal, pressed, disabled, highlighted); an entry that
    opens a sub-menu has an arrow at its right end."""
    w = width // 4
    cels = []
    for face in MENU_FACES:
        cel = menu_row(w, height, face)
        if arrow:
            ink = GOLD if face == NAVY else NAVY
            for i in range(5):
                for y in range(height // 2 - 4 + i, height // 2 + 5 - i):
                    cel[y][w - 12 + i] = ink
        cels.append(cel)
    return rgba(side_by_side(cels))


def pattern_menuexpand(width, height):
    return pattern_menuentry(width, height, arrow=True)


def pattern_menutop(width, height):
    """The menu's top row: a navy bar with a gold line at its foot."""
    rows = menu_row(width, height, NAVY)
    for x in range(2, width - 2):
        rows[height - 2][x] = GOLD
    return rgba(rows)


def pattern_menuend(width, height):
    """The closing piece under the last entry."""
    rows = menu_row(width, height, CREAM)
    for y in range(height - 2, height):
        rows[y] = [NAVY] * width
    return rgba(rows)


def pattern_menuseparator(width, height):
    rows = menu_row(width, height, CREAM)
    for x in range(6, width - 6):
        rows[height // 2][x] = GREY
    return rgba(rows)


def pattern_caret(width, height):
    return rgba([[BLACK] * width for _ in range(height)])


ENGINE_PATTERNS = {**art.PATTERNS, "testcard": pattern_testcard, "buttons": pattern_buttons,
                   "dialog": pattern_dialog,
                   "button": pattern_button, "closebutton": pattern_closebutton,
                   "menutop": pattern_menutop, "menuentry": pattern_menuentry,
                   "menuexpand": pattern_menuexpand, "menuseparator": pattern_menuseparator,
                   "menuend": pattern_menuend, "caret": pattern_caret}


def load_areas(source):
    """The makers of each area's resources: every data/areas/<area>.py may define
    PATTERNS (pictures), EFFECTS and MUSIC (sounds made by code) and FILES (files made
    next to the archives: name -> maker(out_path)), and FONT_FILES, the font files its
    makers draw with (recorded in versions.txt); a name that two places define is an
    error."""
    makers = {"PATTERNS": dict(ENGINE_PATTERNS), "EFFECTS": dict(sounds.EFFECTS),
              "MUSIC": dict(sounds.MUSIC), "FILES": {}}
    FILE_AREAS.clear()
    for path in sorted(glob.glob(os.path.join(source, "areas", "*.py"))):
        name = "area_" + os.path.splitext(os.path.basename(path))[0]
        spec = importlib.util.spec_from_file_location(name, path)
        module = importlib.util.module_from_spec(spec)
        sys.modules[name] = module
        spec.loader.exec_module(module)
        FONT_FILES.update(getattr(module, "FONT_FILES", ()))
        for file_name in getattr(module, "FILES", {}):
            FILE_AREAS[file_name] = os.path.splitext(os.path.basename(path))[0]
        for table, known in makers.items():
            for key, maker in getattr(module, table, {}).items():
                if key in known:
                    fail("%s: %s %s is defined twice" % (path, table.lower(), key))
                known[key] = maker
    return makers


# Filled by main() before the workers start, so that they inherit it.
MAKERS = {}


def make_picture(args, out_path, work, trompack):
    if len(args) < 3:
        fail("picture needs PATTERN W H")
    pattern, width, height = args[0], int(args[1]), int(args[2])
    # PATTERN:ARGUMENTS hands the text after the colon to the pattern as a third argument.
    pattern, _, argument = pattern.partition(":")
    patterns = MAKERS["PATTERNS"]
    if pattern not in patterns:
        fail("unknown picture pattern " + pattern)
    png = os.path.join(work, os.path.basename(out_path) + ".png")
    drawn = patterns[pattern](width, height, argument) if argument else patterns[pattern](width, height)
    if hasattr(drawn, "save"):
        save_image(drawn, width, height, png)
    else:
        write_png(png, width, height, drawn)
    subprocess.run([trompack, "view", png, out_path] + args[3:], check=True,
                   stdout=subprocess.DEVNULL)


def save_image(image, width, height, png):
    """A picture drawn as an image (Pillow) as a PNG of at most 255 colours, the most a
    view holds: pictures with more are reduced (without dithering, so that flat areas
    stay flat); fully transparent pixels stay transparent, partly transparent ones keep
    their alpha."""
    image = image.convert("RGBA")
    if image.size != (width, height):
        fail("a pattern drew %dx%d where %dx%d was asked" % (image.size + (width, height)))
    colours = image.getcolors(256)
    if colours is None or len([c for _, c in colours if c[3] != 0]) > 255:
        from PIL import Image
        alpha = image.getchannel("A")
        reduced = image.convert("RGB").quantize(colors=255, method=Image.Quantize.MEDIANCUT,
                                                dither=Image.Dither.NONE).convert("RGB")
        reduced.putalpha(alpha)
        image = reduced
    image.save(png, optimize=False)


# ---------------------------------------------------------------------------------------
# Sounds.

def write_wave(samples, out_path, work, trompack, ima):
    """16-bit mono PCM as a wave resource, in IMA ADPCM through trompack when asked."""
    riff = sounds.riff_pcm16(samples)
    if not ima:
        with open(out_path, "wb") as f:
            f.write(riff)
        return
    # Named by archive and resource: recordings are written by several workers at once.
    pcm = os.path.join(work, "%s-%s.pcm.wav" % (os.path.basename(os.path.dirname(out_path)),
                                                os.path.basename(out_path)))
    with open(pcm, "wb") as f:
        f.write(riff)
    subprocess.run([trompack, "wave", pcm, out_path, "--ima"], check=True)


def take_ima(args):
    """The arguments without a trailing --ima, and whether it was there."""
    if args and args[-1] == "--ima":
        return args[:-1], True
    return args, False


def make_tone(args, out_path, work, trompack):
    args, ima = take_ima(args)
    if len(args) != 2:
        fail("tone needs HZ SECONDS")
    hz, seconds = float(args[0]), float(args[1])
    n = int(sounds.RATE * seconds)
    fade = min(n // 2, sounds.RATE // 100)  # 10 ms in and out, so the tone does not click
    signal = [min(1.0, i / fade, (n - 1 - i) / fade) * math.sin(2 * math.pi * hz * i / sounds.RATE)
              if fade else 0.0 for i in range(n)]
    write_wave(sounds.to_pcm(signal, 12000 / 32767), out_path, work, trompack, ima)


def make_effect(args, out_path, work, trompack):
    args, ima = take_ima(args)
    effects = MAKERS["EFFECTS"]
    if len(args) != 1 or args[0] not in effects:
        fail("effect needs one of " + " ".join(sorted(effects)))
    write_wave(sounds.normalised(effects[args[0]](), 0.7), out_path, work, trompack, ima)


def make_music(args, out_path, work, trompack):
    args, ima = take_ima(args)
    music = MAKERS["MUSIC"]
    if len(args) != 2 or args[0] not in music:
        fail("music needs NAME SECONDS, NAME one of " + " ".join(sorted(music)))
    signal = music[args[0]](float(args[1]))
    write_wave(sounds.normalised(signal, 0.6), out_path, work, trompack, ima)


# ---------------------------------------------------------------------------------------
# Speech.

class Voices:
    """The espeak-ng engine (started on first use) and each spoken line, kept so that a
    line's recording and its lip-sync list come from one utterance."""

    def __init__(self, listings):
        self.listings = listings
        self.speaker = None
        self.spoken = {}
        self.lines = {}

    def line_text(self, listing, key):
        if listing not in self.lines:
            self.lines[listing] = read_lines(self.listings.path(listing))
        text = self.lines[listing].get(key)
        if text is None:
            fail("%s has no line %s" % (listing, ",".join(map(str, key))))
        return text

    def speak(self, voice, text):
        if (voice, text) not in self.spoken:
            if self.speaker is None:
                try:
                    self.speaker = speech.Speaker()
                except RuntimeError as e:
                    fail(str(e))
            try:
                options = speech.parse_voice(voice)
            except ValueError as e:
                fail(str(e))
            self.spoken[(voice, text)] = self.speaker.speak(
                text, options["voice"], options["rate"], options["pitch"])
        return self.spoken[(voice, text)]


class Listings:
    """Lists of all lines named in the manifest, relative to data/. A name may be a
    pattern (messages/*.txt): the lists it matches are read as one, in name order, so
    that each area keeps its lines in a file of its own while a module's lines may come
    from several; a key that two lists hold is an error."""

    def __init__(self, source, work):
        self.source = source
        self.work = work
        self.made = {}

    def path(self, listing):
        if listing in self.made:
            return self.made[listing]
        files = sorted(glob.glob(os.path.join(self.source, listing)))
        if not files:
            fail("no list of lines matches " + listing)
        if len(files) == 1:
            self.made[listing] = files[0]
            return files[0]
        seen = {}
        joined = os.path.join(self.work, "lines-%d.txt" % len(self.made))
        with open(joined, "wb") as out:
            for path in files:
                with open(path, "rb") as f:
                    data = f.read()
                for line in data.decode("cp1252").split("\n"):
                    fields = line.rstrip("\r").split("\t")
                    if line.startswith("#") or len(fields) != 12:
                        continue
                    key = tuple(fields[i] for i in (0, 2, 4, 6, 8))
                    if key in seen:
                        fail("the line %s is in %s and in %s" % (",".join(key), seen[key], path))
                    seen[key] = path
                out.write(data if data.endswith(b"\n") or not data else data + b"\n")
        self.made[listing] = joined
        return joined


def read_lines(path):
    """The texts of a list of all lines by key, as they are spoken: notes in brackets,
    hot-key marks and line breaks left out."""
    texts = {}
    with open(path, encoding="cp1252") as f:
        for line in f:
            line = line.rstrip("\r\n")
            if not line or line.startswith("#"):
                continue
            fields = line.split("\t")
            if len(fields) != 12:
                continue
            try:
                key = tuple(int(fields[i]) for i in (0, 2, 4, 6, 8))
            except ValueError:
                continue
            text = re.sub(r"\([^)]*\)", "", fields[11]).replace("\\n", " ").replace("&", "")
            texts[key] = " ".join(text.split())
    return texts


def make_speech(kind, number, args, out_path, voices, work, trompack, submit):
    """speak VOICE LINES [--ima]: the line of the key from the list of all lines, as a
    recording (wave) or as its lip-sync list (sync). The utterance is made here, in
    manifest order; the recording is written through submit (the pool of workers), as
    its conversion takes longer than the speaking."""
    args, ima = take_ima(args)
    key = parse_key(number)
    if key is None or len(args) != 2:
        fail("speak needs a key:... number, VOICE and LINES")
    samples, events = voices.speak(args[0], voices.line_text(args[1], key))
    if kind == "sync":
        total_ms = len(samples) * 1000 // speech.RATE
        with open(out_path, "wb") as f:
            f.write(speech.lipsync_bytes(speech.lipsync_records(events, total_ms)))
    else:
        submit(write_wave, list(samples), out_path, work, trompack, ima)


def make_say(args, out_path, voices, work, trompack, submit):
    """say VOICE WORDS... [--ima]: words spoken without a lip-sync list."""
    args, ima = take_ima(args)
    if len(args) < 2:
        fail("say needs VOICE and words")
    samples, _ = voices.speak(args[0], " ".join(args[1:]))
    submit(write_wave, list(samples), out_path, work, trompack, ima)


# ---------------------------------------------------------------------------------------
# Texts and fonts.

def make_lines(args, number, out_path, source, work, trompack, converted):
    """The module's message file from a list of all lines, converted once per list."""
    if len(args) != 1:
        fail("lines needs PATH")
    if not number.isdigit():
        fail("a message file is named by its module number")
    listing = source.path(args[0])
    folder = converted.get(listing)
    if folder is None:
        folder = os.path.join(work, "messages-%d" % len(converted))
        os.makedirs(folder)
        subprocess.run([trompack, "messages", "--folder", folder, listing], check=True,
                       stdout=subprocess.DEVNULL)
        converted[listing] = folder
    made = os.path.join(folder, "%d.me" % int(number))
    if not os.path.isfile(made):
        fail("%s has no lines of module %s" % (args[0], number))
    shutil.copyfile(made, out_path)


def font_sheet_number(number, args):
    """The view number of a font's glyph sheet: --glyph-view N, else the font's own."""
    if "--glyph-view" in args:
        i = args.index("--glyph-view")
        if i + 1 < len(args) and args[i + 1].isdigit() and int(args[i + 1]) != 0:
            return args[i + 1]
    return number


def make_font(args, number, out_path, stage, trompack):
    """A font and its glyph sheet; returns the sheet's resource name."""
    if len(args) < 2:
        fail("render needs FONTFILE PIXELS")
    sheet = resource_name("view", font_sheet_number(number, args[2:]))
    subprocess.run([trompack, "font", args[0], args[1], out_path, os.path.join(stage, sheet)] +
                   args[2:], check=True)
    return sheet


# ---------------------------------------------------------------------------------------

def read_manifest(path):
    """The manifest's lines, then those of each area's manifest in manifest.d/ (in name
    order), each with its place for messages."""
    entries = []
    paths = [path] + sorted(glob.glob(os.path.join(os.path.dirname(path), "manifest.d", "*.tsv")))
    for each in paths:
        with open(each, encoding="utf-8") as f:
            for lineno, line in enumerate(f, 1):
                line = line.rstrip("\n")
                if not line.strip() or line.startswith("#"):
                    continue
                where = "%s:%d" % (os.path.relpath(each, os.path.dirname(path)), lineno)
                fields = line.split("\t")
                if len(fields) != 4:
                    fail("%s: expected 4 tab-separated fields" % where)
                archive, kind, number, how = fields
                if archive not in ARCHIVES:
                    fail("%s: unknown archive %s" % (where, archive))
                entries.append((archive, kind, number, how.split(), where))
    return entries


def make_independent(kind, how, out_path, source, work, stage, trompack, number):
    """What needs nothing of the other lines (pictures, sounds by code, files, fonts):
    made in parallel."""
    if how[0] == "file" and len(how) == 2:
        shutil.copyfile(os.path.join(source, how[1]), out_path)
    elif how[0] == "picture":
        make_picture(how[1:], out_path, work, trompack)
    elif how[0] == "tone":
        make_tone(how[1:], out_path, work, trompack)
    elif how[0] == "effect":
        make_effect(how[1:], out_path, work, trompack)
    elif how[0] == "music":
        make_music(how[1:], out_path, work, trompack)
    elif how[0] == "render":
        make_font(how[1:], number, out_path, stage, trompack)


def make_file(name, out_path):
    MAKERS["FILES"][name](out_path)


def digest_lines(manifest, stages, out, file_areas):
    """Each resource's digest by the area whose manifest lists it ("engine" for
    manifest.tsv), and each file made by code by its area: "area archive name digest"
    lines, sorted, so that a test can tell which of its area's resources changed."""
    lines = []
    for archive, kind, number, how, where in manifest:
        area = os.path.splitext(os.path.basename(where.split(":")[0]))[0]
        if area == "manifest":
            area = "engine"
        name = resource_name(kind, number)
        with open(os.path.join(stages[archive], name), "rb") as f:
            digest = hashlib.sha256(f.read()).hexdigest()[:16]
        lines.append("%s %s %s %s" % (area, archive, name, digest))
    for name, area in file_areas.items():
        with open(os.path.join(out, name), "rb") as f:
            lines.append("%s file %s %s" % (area, name, hashlib.sha256(f.read()).hexdigest()[:16]))
    return "\n".join(sorted(lines)) + "\n"


def tool_versions(source, manifest):
    """The versions of the tools the set is made with, one "name value" line each; the
    fonts by the digest of their files."""
    lines = []
    try:
        espeak = subprocess.run(["espeak-ng", "--version"], capture_output=True, text=True,
                                check=True).stdout
        match = re.search(r"text-to-speech:\s*(\S+)", espeak)
        lines.append("espeak-ng " + (match.group(1) if match else "unknown"))
    except (OSError, subprocess.CalledProcessError):
        lines.append("espeak-ng none")
    try:
        import PIL
        from PIL import features
        lines.append("pillow " + PIL.__version__)
        lines.append("freetype " + (features.version("freetype2") or "none"))
        lines.append("libjpeg " + (features.version("jpg") or "none"))
    except ImportError:
        lines.append("pillow none")
    fonts = sorted({part for _, _, _, how, _ in manifest for part in how
                    if part.lower().endswith((".ttf", ".otf"))} | set(FONT_FILES))
    for font in fonts:
        path = font if os.path.isabs(font) else os.path.join(source, font)
        try:
            with open(path, "rb") as f:
                digest = hashlib.sha256(f.read()).hexdigest()[:16]
        except OSError:
            digest = "missing"
        lines.append("font %s %s" % (os.path.basename(font), digest))
    return "\n".join(lines) + "\n"


# Font files the areas' makers draw with themselves (besides those the manifest renders).
FONT_FILES = set()
# The area of each file made by code.
FILE_AREAS = {}


INDEPENDENT = {"file": None, "picture": None, "tone": None, "effect": "wave", "music": "wave",
               "render": "font"}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--manifest", required=True)
    ap.add_argument("--trompack", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--work", required=True)
    opts = ap.parse_args()
    source = os.path.dirname(os.path.abspath(opts.manifest))

    if os.path.exists(opts.work):
        shutil.rmtree(opts.work)
    stages = {a: os.path.join(opts.work, a) for a in ARCHIVES}
    for d in stages.values():
        os.makedirs(d)
    os.makedirs(opts.out, exist_ok=True)

    names = {a: set() for a in ARCHIVES}
    converted = {}
    listings = Listings(source, opts.work)
    voices = Voices(listings)
    MAKERS.update(load_areas(source))
    manifest = read_manifest(opts.manifest)

    def add_name(archive, name, where):
        if name.lower() in names[archive]:
            fail("%s: %s is in %s twice" % (where, name, archive))
        names[archive].add(name.lower())

    # Lines spoken by espeak-ng are made here, in manifest order (the engine keeps state
    # between lines); everything that stands alone is made by a pool of workers.
    jobs = []
    with concurrent.futures.ProcessPoolExecutor(max_workers=min(8, os.cpu_count() or 1)) as pool:
        for name in sorted(MAKERS["FILES"]):
            if name in ARCHIVES or "/" in name or name.startswith("."):
                fail("the file %s cannot be made next to the archives" % name)
            jobs.append(("file " + name, pool.submit(make_file, name,
                                                     os.path.join(opts.out, name))))
        for archive, kind, number, how, where in manifest:
            name = resource_name(kind, number)
            add_name(archive, name, where)
            out_path = os.path.join(stages[archive], name)

            def submit(fn, *args, where=where):
                jobs.append((where, pool.submit(fn, *args)))

            if not how:
                fail("%s: no way to make %s" % (where, name))
            if how[0] in INDEPENDENT and INDEPENDENT[how[0]] in (None, kind):
                if how[0] == "file" and len(how) != 2:
                    fail("%s: unknown way %s" % (where, " ".join(how)))
                if how[0] == "render":
                    add_name(archive, resource_name("view", font_sheet_number(number, how[3:])),
                             where)
                jobs.append((where, pool.submit(make_independent, kind, how, out_path, source,
                                                opts.work, stages[archive], opts.trompack,
                                                number)))
            elif how[0] == "speak" and kind in ("wave", "sync"):
                make_speech(kind, number, how[1:], out_path, voices, opts.work, opts.trompack,
                            submit)
            elif how[0] == "say" and kind == "wave":
                make_say(how[1:], out_path, voices, opts.work, opts.trompack, submit)
            elif how[0] == "lines" and kind == "message":
                make_lines(how[1:], number, out_path, listings, opts.work, opts.trompack,
                           converted)
            else:
                fail("%s: unknown way %s" % (where, " ".join(how)))
        for where, job in jobs:
            try:
                job.result()
            except SystemExit as e:
                fail("%s: %s" % (where, e))
            except subprocess.CalledProcessError as e:
                fail("%s: %s failed (%d)" % (where, " ".join(e.cmd[:2]), e.returncode))

    for archive in ARCHIVES:
        vol = os.path.join(opts.out, archive + ".vol")
        subprocess.run([opts.trompack, "pack", stages[archive], vol], check=True)
        listed = subprocess.run([opts.trompack, "list", vol], check=True, capture_output=True,
                                text=True).stdout.split("\n")
        packed = {line.split(None, 2)[2].lower() for line in listed if line.strip()}
        if packed != names[archive]:
            fail("%s does not hold what the manifest lists" % vol)

    # The help pages: help/<context>.html and help/index.html beside the archives, in a
    # folder made anew so that a page taken out of data/help/ goes from it too.
    help_out = os.path.join(opts.out, "help")
    if os.path.isdir(help_out):
        shutil.rmtree(help_out)
    help_pages = os.path.join(source, "help")
    if os.path.isdir(help_pages):
        os.makedirs(help_out)
        for name in sorted(os.listdir(help_pages)):
            if name.endswith(".html") and os.path.isfile(os.path.join(help_pages, name)):
                shutil.copyfile(os.path.join(help_pages, name), os.path.join(help_out, name))

    loose = os.path.join(source, "loose")
    if os.path.isdir(loose):
        for name in sorted(os.listdir(loose)):
            if name in MAKERS["FILES"]:
                fail("loose/%s is also made by code" % name)
            if os.path.isfile(os.path.join(loose, name)) and not name.startswith("."):
                shutil.copyfile(os.path.join(loose, name), os.path.join(opts.out, name))
    with open(os.path.join(opts.out, "versions.txt"), "w", encoding="utf-8") as f:
        f.write(tool_versions(source, manifest))
    with open(os.path.join(opts.out, "digests.txt"), "w", encoding="utf-8") as f:
        f.write(digest_lines(manifest, stages, opts.out, FILE_AREAS))


if __name__ == "__main__":
    main()
