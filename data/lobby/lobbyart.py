#!/usr/bin/env python3
"""The client library's pictures and its lobby resource pack, drawn by code.

Writes two packs in the lobby's pack format (lobby/respack.h):
  --own FILE     the library's own bitmaps (the tree's and list's 16 x 16 pictures,
                 the logo, the banner's static picture, the window background, the
                 picture buttons' four faces, the windows' icons); --own-cpp FILE
                 writes the same bytes as a C++ source that the library is built with.
  --pack FILE    the lobby resource pack: the look of the lobby window (font, colours,
                 background, banner settings) and its own button faces.
Bitmaps are 8-bit device-independent bitmaps with their colour table, as bitmap
resources hold them. The output depends only on this file.
"""
import argparse
import math
import os
import struct

# ---- the pack format: "LPAK", version 1, count; entries (kind, id, offset, size) ----

KIND_STRING = 1
KIND_BITMAP = 2


def pack_bytes(entries):
    """entries: list of (kind, id, bytes), written sorted by kind and id."""
    entries = sorted(entries, key=lambda e: (e[0], e[1]))
    header = struct.pack("<4sHH", b"LPAK", 1, len(entries))
    table_size = len(entries) * 13
    offset = len(header) + table_size
    table = b""
    data = b""
    for kind, ident, blob in entries:
        table += struct.pack("<BIII", kind, ident, offset + len(data), len(blob))
        data += blob
    return header + table + data


# ---- 8-bit bitmaps ----


class Canvas:
    def __init__(self, w, h, fill):
        self.w, self.h = w, h
        self.px = [[fill] * w for _ in range(h)]

    def put(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def rect(self, x0, y0, x1, y1, c):
        for y in range(max(0, y0), min(self.h, y1 + 1)):
            for x in range(max(0, x0), min(self.w, x1 + 1)):
                self.px[y][x] = c

    def frame(self, x0, y0, x1, y1, c):
        for x in range(x0, x1 + 1):
            self.put(x, y0, c)
            self.put(x, y1, c)
        for y in range(y0, y1 + 1):
            self.put(x0, y, c)
            self.put(x1, y, c)

    def ellipse(self, cx, cy, rx, ry, c):
        for y in range(self.h):
            for x in range(self.w):
                dx, dy = (x - cx) / rx, (y - cy) / ry
                if dx * dx + dy * dy <= 1.0:
                    self.put(x, y, c)


def dib(canvas, palette):
    """Info header, colour table (blue, green, red, 0), rows bottom up, each padded."""
    stride = (canvas.w + 3) & ~3
    out = struct.pack("<IiiHHIIiiII", 40, canvas.w, canvas.h, 1, 8, 0, stride * canvas.h,
                      2835, 2835, len(palette), 0)
    for r, g, b in palette:
        out += bytes((b, g, r, 0))
    for y in range(canvas.h - 1, -1, -1):
        row = bytes(canvas.px[y])
        out += row + b"\0" * (stride - canvas.w)
    return out


# ---- a 5 x 7 block font ----

GLYPHS = {
    "A": ".XXX.X...XX...XXXXXXX...XX...XX...X", "B": "XXXX.X...XX...XXXXX.X...XX...XXXXX.",
    "C": ".XXX.X...XX....X....X....X...X.XXX.", "D": "XXXX.X...XX...XX...XX...XX...XXXXX.",
    "E": "XXXXXX....X....XXXX.X....X....XXXXX", "F": "XXXXXX....X....XXXX.X....X....X....",
    "G": ".XXX.X...XX....X.XXXX...XX...X.XXXX", "H": "X...XX...XX...XXXXXXX...XX...XX...X",
    "I": ".XXX...X....X....X....X....X...XXX.", "J": "..XXX...X....X....X....XX..X..XX...",
    "K": "X...XX..X.X.X..XX...X.X..X..X.X...X", "L": "X....X....X....X....X....X....XXXXX",
    "M": "X...XXX.XXX.X.XX.X.XX...XX...XX...X", "N": "X...XX...XXX..XX.X.XX..XXX...XX...X",
    "O": ".XXX.X...XX...XX...XX...XX...X.XXX.", "P": "XXXX.X...XX...XXXXX.X....X....X....",
    "Q": ".XXX.X...XX...XX...XX.X.XX..X..XX.X", "R": "XXXX.X...XX...XXXXX.X.X..X..X.X...X",
    "S": ".XXXXX....X.....XXX.....X....XXXXX.", "T": "XXXXX..X....X....X....X....X....X..",
    "U": "X...XX...XX...XX...XX...XX...X.XXX.", "V": "X...XX...XX...XX...XX...X.X.X...X..",
    "W": "X...XX...XX...XX.X.XX.X.XX.X.X.X.X.", "X": "X...XX...X.X.X...X...X.X.X...XX...X",
    "Y": "X...XX...X.X.X...X....X....X....X..", "Z": "XXXXX....X...X...X...X...X....XXXXX",
    "0": ".XXX.X...XX..XXX.X.XXX..XX...X.XXX.", "1": "..X...XX....X....X....X....X...XXX.",
    "-": "...............XXX...............", " ": "." * 35, "!": "..X....X....X....X....X.........X..",
}


def text_width(text, scale=1):
    return len(text) * 6 * scale - scale


def draw_text(canvas, x0, y0, text, colour, scale=1):
    for ch in text:
        g = GLYPHS.get(ch.upper(), GLYPHS[" "]).ljust(35, ".")
        for row in range(7):
            for col in range(5):
                if g[row * 5 + col] == "X":
                    for sy in range(scale):
                        for sx in range(scale):
                            canvas.put(x0 + col * scale + sx, y0 + row * scale + sy, colour)
        x0 += 6 * scale


def centred_lines(canvas, lines, colour, scale=1, dx=0, dy=0):
    height = len(lines) * 7 * scale + (len(lines) - 1) * 2 * scale
    y = (canvas.h - height) // 2 + dy
    for line in lines:
        draw_text(canvas, (canvas.w - text_width(line, scale)) // 2 + dx, y, line, colour, scale)
        y += 9 * scale


# ---- the picture buttons: four faces each ----

# Palette indexes of the button pictures.
FACE, LIGHT, SHADE, DARK, INK, GREY, FOCUS, BACK = range(8)


def button_faces(w, h, lines, scheme, scale=1):
    """Up, down, focus and disabled faces of a bevelled button with its label."""
    palette = [scheme["face"], scheme["light"], scheme["shade"], (0, 0, 0), scheme["ink"],
               (128, 128, 128), scheme["focus"], scheme["face"]]

    def face(down=False, focus=False, disabled=False):
        c = Canvas(w, h, FACE)
        tl, br = (SHADE, LIGHT) if down else (LIGHT, SHADE)
        c.frame(0, 0, w - 1, h - 1, DARK)
        for i in (1, 2):
            for x in range(i, w - i):
                c.put(x, i, tl)
                c.put(x, h - 1 - i, br)
            for y in range(i, h - i):
                c.put(i, y, tl)
                c.put(w - 1 - i, y, br)
        off = 1 if down else 0
        centred_lines(c, lines, GREY if disabled else INK, scale, off, off)
        if focus:
            for x in range(4, w - 4, 2):
                c.put(x, 4, FOCUS)
                c.put(x, h - 5, FOCUS)
            for y in range(4, h - 4, 2):
                c.put(4, y, FOCUS)
                c.put(w - 5, y, FOCUS)
        return dib(c, palette)

    return [face(), face(down=True), face(focus=True), face(disabled=True)]


# id, size, label lines, scale; the library's own picture ids (up, down, focus,
# disabled) and the pack's base id.
BUTTONS = [
    ((100, 48), ["MOXWEB"], 2, (454, 452, 453, 455), 1091),
    ((40, 28), ["NEW", "ROOM"], 1, (419, 436, 437, 432), 1011),
    ((40, 28), ["JOIN", "ROOM"], 1, (423, 444, 445, 428), 1021),
    ((40, 28), ["NEW", "GAME"], 1, (425, 449, 435, 433), 1031),
    ((40, 28), ["JOIN", "GAME"], 1, (422, 442, 443, 429), 1041),
    ((40, 28), ["INVITE"], 1, (421, 440, 441, 430), 1051),
    ((40, 28), ["START"], 1, (418, 448, 434, 426), 1061),
    ((40, 28), ["LEAVE"], 1, (424, 446, 447, 427), 1071),
    ((40, 28), ["EXIT"], 1, (420, 438, 439, 431), 1081),
    ((100, 20), ["MESSAGE BOARDS"], 1, (475, 473, 474, 472), 1101),
    ((100, 20), ["GAME NEWS"], 1, (467, 465, 466, 464), 1111),
    ((100, 20), ["GAME SEARCH"], 1, (471, 469, 470, 468), 1121),
    ((100, 20), ["STRATEGY GUIDES"], 1, (479, 477, 478, 476), 1131),
    ((100, 20), ["TOURNAMENTS"], 1, (483, 481, 482, 480), 1141),
]

CLASSIC = {"face": (192, 192, 192), "light": (255, 255, 255), "shade": (128, 128, 128),
           "ink": (0, 0, 128), "focus": (0, 0, 0)}
HOUSE = {"face": (24, 40, 96), "light": (120, 136, 200), "shade": (8, 16, 48),
         "ink": (240, 208, 120), "focus": (244, 236, 212)}

# ---- the 16 x 16 pictures of the tree and the private chat list (white: transparent) ----

W_, K_, R_, G_, B_, Y_, S_, N_, L_ = range(9)
SMALL_PALETTE = [(255, 255, 255), (0, 0, 0), (200, 24, 24), (24, 140, 48), (32, 64, 192),
                 (240, 200, 40), (236, 188, 150), (24, 40, 96), (160, 160, 160)]


def person(body, badge=None):
    c = Canvas(16, 16, W_)
    c.ellipse(7.5, 4.5, 3.2, 3.2, S_)
    c.ellipse(7.5, 14.5, 6.0, 5.5, body)
    c.rect(0, 15, 15, 15, W_)
    if badge is not None:
        c.rect(11, 9, 14, 12, badge)
        c.frame(11, 9, 14, 12, K_)
    return c


def small_pictures():
    pics = {}
    # 219 the root: a globe.
    c = Canvas(16, 16, W_)
    c.ellipse(7.5, 7.5, 7.0, 7.0, B_)
    for y in range(16):
        c.put(7, y, W_) if 1 <= y <= 14 else None
    c.rect(1, 7, 14, 7, W_)
    c.ellipse(4.5, 5.5, 2.0, 1.5, G_)
    c.ellipse(10.5, 10.0, 2.5, 2.0, G_)
    pics[219] = c
    # 214 a room: a door; 217 the current room: the door open.
    for ident, open_door in ((214, False), (217, True)):
        c = Canvas(16, 16, W_)
        c.rect(3, 1, 12, 15, N_)
        c.rect(4, 2, 11, 15, Y_ if open_door else L_)
        if open_door:
            c.rect(4, 2, 7, 15, N_)
        else:
            c.put(10, 9, K_)
        pics[ident] = c
    # 216 a game: two cards; 213 a game that allows joining while it runs: a red card.
    for ident, colour in ((216, G_), (213, R_)):
        c = Canvas(16, 16, W_)
        c.rect(2, 2, 9, 12, K_)
        c.rect(3, 3, 8, 11, colour)
        c.rect(6, 4, 13, 14, K_)
        c.rect(7, 5, 12, 13, Y_)
        c.put(9, 8, colour)
        c.put(10, 9, colour)
        c.put(9, 10, colour)
        pics[ident] = c
    pics[218] = person(B_)            # another member
    pics[215] = person(G_)            # the member himself
    pics[395] = person(N_, badge=Y_)  # a moderator
    # 394 the overlay of a closed game: a red bar in the corner.
    c = Canvas(16, 16, W_)
    c.ellipse(11.5, 11.5, 4.0, 4.0, R_)
    c.rect(9, 11, 14, 12, W_)
    pics[394] = c
    return {k: dib(v, SMALL_PALETTE) for k, v in pics.items()}


# ---- the logo, the banner, the background, the icons ----

M_ = [".X...X.", "XX.XX", "X.X.X", "X.X.X", "X...X", "X...X", "X...X"]


def logo():
    """328: a dark red badge with a gold rim and the service's name, on pure green."""
    green, red, gold, white = range(4)
    palette = [(0, 255, 0), (128, 0, 16), (255, 204, 0), (255, 255, 255)]
    c = Canvas(191, 88, green)
    cx, cy, rx, ry = 95, 43.5, 94, 43
    for y in range(c.h):
        for x in range(c.w):
            dx, dy = (x - cx) / rx, (y - cy) / ry
            d = dx * dx + dy * dy
            if d <= 1.0:
                c.put(x, y, gold if d > 0.86 else red)
    scale = 6
    width = text_width("MOX", scale) + 2 * scale
    draw_text(c, (c.w - width) // 2 + scale, (c.h - 7 * scale) // 2, "MOX", white, scale)
    return dib(c, palette)


def banner(scheme_name):
    """404 (own) and 1202 (pack): the banner's static picture, 600 x 64."""
    navy, gold, cream, ink = range(4)
    palette = [(24, 40, 96), (200, 160, 64), (244, 236, 212), (24, 20, 16)]
    if scheme_name == "own":
        palette = [(0, 0, 128), (192, 192, 192), (255, 255, 255), (0, 0, 0)]
    c = Canvas(600, 64, navy)
    c.rect(0, 0, 599, 3, gold)
    c.rect(0, 60, 599, 63, gold)
    centred_lines(c, ["MOXWEB - GAMES ROOMS AND TOURNAMENTS"], cream, 2)
    return dib(c, palette)


def background(scheme_name):
    """451 (own) and 1201 (pack): a tile of the window's background."""
    if scheme_name == "own":
        palette = [(192, 192, 192), (184, 184, 184)]
    else:
        palette = [(40, 56, 112), (34, 50, 104)]
    c = Canvas(32, 32, 0)
    for y in range(32):
        for x in range(32):
            if (x + y) % 8 == 0:
                c.put(x, y, 1)
    return dib(c, palette)


def icon(letter, colour):
    palette = [(255, 255, 255), colour, (255, 255, 255), (0, 0, 0)]
    c = Canvas(32, 32, 0)
    c.ellipse(15.5, 15.5, 15.0, 15.0, 1)
    draw_text(c, 16 - 5 * 3 // 2 - 1, 16 - 7 * 3 // 2, letter, 2, 3)
    return dib(c, palette)


def own_pack():
    entries = []
    for ident, blob in small_pictures().items():
        entries.append((KIND_BITMAP, ident, blob))
    entries.append((KIND_BITMAP, 328, logo()))
    entries.append((KIND_BITMAP, 404, banner("own")))
    entries.append((KIND_BITMAP, 451, background("own")))
    entries.append((KIND_BITMAP, 338, icon("C", (24, 140, 48))))
    entries.append((KIND_BITMAP, 339, icon("M", (128, 0, 16))))
    for (w, h), lines, scale, own, _ in BUTTONS:
        for ident, blob in zip(own, button_faces(w, h, lines, CLASSIC, scale)):
            entries.append((KIND_BITMAP, ident, blob))
    return pack_bytes(entries)


def resource_pack():
    strings = {
        2001: "DejaVu Sans", 2002: "80",
        2003: "(24,40,96)", 2004: "(244,236,212)", 2005: "Default", 2006: "Default",
        2007: "Default", 2051: "(24,40,96)", 2052: "(120,24,32)", 2053: "Default",
        2054: "Default", 2055: "Default", 2056: "Default", 2057: "Default", 2058: "(90,90,90)",
        2059: "Default",
        2102: "Go to MOXWEB", 2103: "(24,40,96)", 2104: "Static Image",
    }
    entries = [(KIND_STRING, k, v.encode("cp1252")) for k, v in strings.items()]
    for (w, h), lines, scale, _, base in BUTTONS:
        for i, blob in enumerate(button_faces(w, h, lines, HOUSE, scale)):
            entries.append((KIND_BITMAP, base + i, blob))
    entries.append((KIND_BITMAP, 1201, background("pack")))
    entries.append((KIND_BITMAP, 1202, banner("pack")))
    return pack_bytes(entries)


def write(path, data):
    folder = os.path.dirname(path)
    if folder:
        os.makedirs(folder, exist_ok=True)
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)


def cpp_source(data):
    lines = ["// Made by data/lobby/lobbyart.py: the library's own bitmaps.",
             "#include <cstddef>", "", "namespace lobby {",
             "extern const unsigned char kOwnPack[];", "extern const size_t kOwnPackSize;",
             "const unsigned char kOwnPack[] = {"]
    for i in range(0, len(data), 24):
        lines.append("    " + ",".join(str(b) for b in data[i:i + 24]) + ",")
    lines += ["};", "const size_t kOwnPackSize = sizeof kOwnPack;", "}  // namespace lobby", ""]
    return "\n".join(lines).encode("ascii")


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("--own")
    p.add_argument("--own-cpp")
    p.add_argument("--pack")
    args = p.parse_args()
    own = own_pack()
    if args.own:
        write(args.own, own)
    if args.own_cpp:
        write(args.own_cpp, cpp_source(own))
    if args.pack:
        write(args.pack, resource_pack())


if __name__ == "__main__":
    main()
