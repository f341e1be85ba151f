#!/usr/bin/env python3
"""Generates poker/personality_data.inc from tools/pokerdata/personalities.md.

The personality tables of the computer players (about a thousand numbers) are kept
as the markdown tables they were written in; this script turns them into C++ so that
no number is ever copied by hand.

    python3 tools/pokerdata/generate.py            writes poker/personality_data.inc
    python3 tools/pokerdata/generate.py --check    exits 1 when the file is out of date
"""

import argparse
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
SOURCE = os.path.join(HERE, "personalities.md")
OUTPUT = os.path.join(ROOT, "poker", "personality_data.inc")

PERSONALITIES = 7

# Section heading -> C++ table name.
FAMILIES = [
    ("Texas Hold'em", "kTexasRows"),
    ("Omaha Hold'em", "kOmahaRows"),
    ("Omaha Hold'em Hi-Lo", "kOmahaHiLoRows"),
    ("7 Card Stud", "kStudRows"),
    ("7 Card Stud Hi-Lo", "kStudHiLoRows"),
]
PLAY_PERCENT = "PlayPercent"

# The 7 Card Stud Hi-Lo table repeats the Omaha Hold'em Hi-Lo one and lacks these
# parameters, which the stud rules read; they come from the 7 Card Stud table.
STUD_HILO_FROM_STUD = [
    "StrongMargin",
    "MediumMargin",
    "WeakMargin",
    "MarginSpread",
    "CheckBluffSpread",
    "ThirdStreetCaution",
]


class TableError(Exception):
    pass


def read_sections(text):
    """Heading -> list of table rows (each a list of stripped cells)."""
    sections = {}
    current = None
    for raw in text.splitlines():
        line = raw.strip()
        if line.startswith("## "):
            current = line[3:].strip()
            sections[current] = []
            continue
        if current is None or "|" not in line:
            continue
        # A row may carry stray text before its first bar; the cells start there.
        line = line[line.index("|"):]
        cells = [c.strip() for c in line.strip("|").split("|")]
        if all(re.fullmatch(r"-+", c) for c in cells):
            continue
        sections[current].append(cells)
    return sections


def section(sections, heading):
    """The rows under the heading that is exactly heading, or that starts with it
    followed by a space (the play-percent heading carries an explanation)."""
    for key, rows in sections.items():
        if key == heading:
            return rows
    for key, rows in sections.items():
        if key.startswith(heading + " "):
            return rows
    raise TableError("no section " + heading)


def parse_rule(text):
    """A mode-rule cell -> (C++ kind, a, b, c)."""
    t = text.strip()
    if t == "none" or t == "none; read as value x 0.01":
        return ("kNone", 0, 0, 0)
    m = re.fullmatch(r"aggression rule(?: \((\d+), (\d+), (\d+)\))?", t)
    if m:
        if m.group(1):
            return ("kAggression", int(m.group(1)), int(m.group(2)), int(m.group(3)))
        return ("kAggression", 5, 3, 6)
    m = re.fullmatch(r"weight rule \(1/(\d+)\)", t)
    if m:
        return ("kWeight", int(m.group(1)), 0, 0)
    m = re.fullmatch(r"margin rule \((\d+), (\d+), (\d+)\)", t)
    if m:
        return ("kMargin", int(m.group(1)), int(m.group(2)), int(m.group(3)))
    m = re.fullmatch(r"spread rule(?: \((\d+) in other modes\))?", t)
    if m:
        return ("kSpread", int(m.group(1)) if m.group(1) else 20, 0, 0)
    if t == "bet rule":
        return ("kBet", 0, 0, 0)
    if t == "check rule":
        return ("kCheck", 0, 0, 0)
    if t == "doubled in mode 1":
        return ("kDoubledInMode1", 0, 0, 0)
    if t == "halved in mode 1":
        return ("kHalvedInMode1", 0, 0, 0)
    raise TableError("unknown mode rule: " + text)


def parse_family(rows, name):
    """Rows of a parameter table -> list of (param, rule, values, note)."""
    if not rows:
        raise TableError("empty table " + name)
    header = rows[0]
    try:
        pcol = header.index("Parameter")
        rcol = header.index("Mode rule")
        vcols = [header.index("P%d" % (i + 1)) for i in range(PERSONALITIES)]
    except ValueError as e:
        raise TableError("bad header in %s: %s" % (name, e))
    out = []
    for cells in rows[1:]:
        if len(cells) != len(header):
            raise TableError("%s: row with %d cells: %r" % (name, len(cells), cells))
        param = cells[pcol].strip("`")
        if not re.fullmatch(r"[A-Z][A-Za-z0-9]+", param):
            raise TableError("%s: bad parameter name %r" % (name, param))
        values = []
        for c in vcols:
            if not re.fullmatch(r"-?\d+", cells[c]):
                raise TableError("%s: %s: bad value %r" % (name, param, cells[c]))
            values.append(int(cells[c]))
        out.append((param, parse_rule(cells[rcol]), values, ""))
    names = [r[0] for r in out]
    if len(set(names)) != len(names):
        raise TableError("%s: a parameter is listed twice" % name)
    return out


def parse_play_percent(rows):
    header = rows[0]
    if header[0] != "Group":
        raise TableError("bad play-percent header")
    table = [[None] * 6 for _ in range(PERSONALITIES)]
    groups = set()
    for cells in rows[1:]:
        group = int(cells[0])
        if group < 1 or group > 6 or group in groups:
            raise TableError("bad play-percent group %r" % cells[0])
        groups.add(group)
        for p in range(PERSONALITIES):
            parts = cells[header.index("P%d" % (p + 1))].split("/")
            if len(parts) != 4:
                raise TableError("play percent needs four values: %r" % cells)
            table[p][group - 1] = [int(x) for x in parts]
    if len(groups) != 6:
        raise TableError("play percent needs groups 1 to 6")
    return table


def generate(text):
    sections = read_sections(text)
    families = []
    for heading, table in FAMILIES:
        families.append((heading, table, parse_family(section(sections, heading), heading)))
    play = parse_play_percent(section(sections, PLAY_PERCENT))

    # Mend the 7 Card Stud Hi-Lo group from the 7 Card Stud group.
    stud = {r[0]: r for r in families[3][2]}
    hilo_rows = families[4][2]
    present = {r[0] for r in hilo_rows}
    for param in STUD_HILO_FROM_STUD:
        if param in present:
            raise TableError("7 Card Stud Hi-Lo already lists " + param)
        if param not in stud:
            raise TableError("7 Card Stud lacks " + param)
        _, rule, values, _ = stud[param]
        hilo_rows.append((param, rule, values, "from 7 Card Stud"))

    out = []
    w = out.append
    w("// Personality tables of the computer players: generated by tools/pokerdata/generate.py")
    w("// from tools/pokerdata/personalities.md. Do not edit; change the tables there and run")
    w("// the script again (a test checks that this file is up to date).")
    w("//")
    w("// One row per parameter: its mode rule (kind and the numbers in its brackets) and the")
    w("// stored values of personalities P1 to P7.")
    w("//")
    w("// 7 Card Stud Hi-Lo: the printed table repeats the Omaha Hold'em Hi-Lo values and lacks")
    w("// six parameters that the stud rules read:")
    w("//   %s." % ", ".join(STUD_HILO_FROM_STUD))
    w("// Those six are taken, with their mode rules, from the 7 Card Stud group of the same")
    w("// personality (the rows marked below); the printed values stay for every other one.")
    w("")
    w("// clang-format off")
    w("")
    w("// PlayPercent [personality P1..P7][group 1..6][seats dealt 2..5], in percent.")
    w("constexpr int16_t kPlayPercentRows[%d][6][4] = {" % PERSONALITIES)
    for p in range(PERSONALITIES):
        groups = ", ".join("{%s}" % ", ".join(str(v) for v in g) for g in play[p])
        w("    {%s},  // P%d" % (groups, p + 1))
    w("};")
    for heading, table, rows in families:
        w("")
        w("// %s" % heading)
        w("constexpr PokerParamRow %s[] = {" % table)
        for param, (kind, a, b, c), values, note in rows:
            vals = ", ".join(str(v) for v in values)
            line = "    {PokerParam::k%s, {PokerModeRule::%s, %d, %d, %d}, {%s}}," % (
                param, kind, a, b, c, vals)
            if note:
                line += "  // " + note
            w(line)
        w("};")
    w("")
    w("// clang-format on")
    return "\n".join(out) + "\n"


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--check", action="store_true", help="compare instead of writing")
    ap.add_argument("--source", default=SOURCE)
    ap.add_argument("--output", default=OUTPUT)
    args = ap.parse_args()
    with open(args.source, encoding="utf-8") as f:
        text = f.read()
    try:
        result = generate(text)
    except TableError as e:
        print("generate.py: " + str(e), file=sys.stderr)
        return 2
    if args.check:
        try:
            with open(args.output, encoding="utf-8") as f:
                current = f.read()
        except OSError as e:
            print("generate.py: cannot read %s: %s" % (args.output, e), file=sys.stderr)
            return 1
        if current != result:
            print("%s is out of date: run tools/pokerdata/generate.py" % args.output,
                  file=sys.stderr)
            return 1
        return 0
    tmp = args.output + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(result)
    os.replace(tmp, args.output)
    return 0


if __name__ == "__main__":
    sys.exit(main())
