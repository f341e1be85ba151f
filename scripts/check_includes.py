#!/usr/bin/env python3
"""The host door and the engine's layers.

The engine's layers, bottom up; a folder includes only its own and lower ones:

  host/              the one door to the machine; includes nothing of the areas above it
  engine/base        object model, lists, growable arrays, memory accounting, random
                     numbers, shared routines (FormatBase36, FormatCurrency ...)
  engine/resources   archives, resource manager, message files
  engine/platform    application, window and input events, frame buffer, bitmaps,
                     palettes, timer, ini file, threads, program entry
  engine/sound       wave resources and the converter, sound manager, its cue target
  engine/scene       the qor classes, qorSound, the game object and its loop, net messages
  engine/widgets     buttons, texts, edit boxes, dialogs, popup menus, talkers
  engine/main        the program's wiring of the layers

A lower layer reaches a higher one only through an interface it declares itself: the
application reaches the game and the sound side through engine/platform/appparts.h, the
resource managers their program through ResourceHost, the sound manager its scripts
through SoundCueTarget, the game object its quit dialog through a maker the program
installs. The engine includes nothing of the areas built on it (online/, world/,
tablegames/, poker/) nor of the client library's (client/, lobby/, adbanner/).

The host door: a source file outside host/ includes no SDL, Qt, libsodium, libcurl or
media library (libav*, libsw*) header, no socket header and no POSIX file, process or
signal header, so that the game's and the client library's code cannot reach the
platform by accident. The tests may build their hostile fixtures (FIFOs, links, modes,
child processes, peer sockets) with POSIX headers; SDL and Qt only the host's own tests
(tests/host) include.

Fails (exit 1, one line a finding) on any breach of either rule.

Usage: check_includes.py <source folder>
"""
import os
import re
import sys

SOURCE_ENDINGS = (".c", ".cc", ".cpp", ".cxx", ".h", ".hh", ".hpp", ".inc", ".ipp")
SKIP_FOLDERS = {".git", "build"}

# The engine's folders, bottom up.
ENGINE_LAYERS = ["base", "resources", "platform", "sound", "scene", "widgets", "main"]
# Areas that build on the engine or belong to the client library: never included by it.
ABOVE_ENGINE = {"online", "world", "tablegames", "poker", "client", "lobby", "adbanner"}
# The game program's entry: the top of the order, above every area, since it links them
# all and calls each area's registration (the rest of engine/main stays in the engine).
PROGRAM_ENTRY = ["engine", "main", "tromble_main.cpp"]
# The areas whose headers host/ may not include (everything of ours but host/ itself).
ABOVE_HOST = ABOVE_ENGINE | {"engine", "tools", "tests", "bench", "fuzz", "data"}

# Libraries whose headers only the host includes.
LIBRARY = re.compile(r"^(SDL2?/|SDL[_.]|Qt[A-Za-z]*/|Q[A-Z][A-Za-z]*$|sodium|curl/|libav|libsw)")
# Socket, file, process and signal headers of the system.
POSIX = re.compile(
    r"^(sys/|netinet/|arpa/|net/|netdb\.h$|unistd\.h$|fcntl\.h$|dirent\.h$|signal\.h$|"
    r"csignal$|poll\.h$|pwd\.h$|grp\.h$|dlfcn\.h$|termios\.h$|spawn\.h$|ftw\.h$|glob\.h$)")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def includes(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            m = INCLUDE.match(line)
            if m:
                yield number, m.group(1) == '"', m.group(2)


def door_finding(parts, header):
    """Why the header is the host's to include, or None."""
    if parts[0] == "host":
        return None
    if LIBRARY.match(header) and parts[:2] != ["tests", "host"]:
        return f"<{header}> is the host's to include"
    if POSIX.match(header) and parts[0] != "tests":
        return f"<{header}> is the host's to include"
    return None


def layer_finding(parts, quoted, header):
    """Why the include points down the wrong way, or None."""
    if not quoted:
        return None
    target = header.split("/")
    if parts[0] == "host":
        if target[0] in ABOVE_HOST:
            return f'"{header}" is above host/, which includes nothing of ours but itself'
        return None
    if parts[0] != "engine" or parts == PROGRAM_ENTRY:
        return None
    if target[0] in ABOVE_ENGINE:
        return f'"{header}" builds on the engine; the engine never includes {target[0]}/'
    if target[0] != "engine":
        return None
    here = parts[1] if len(parts) > 2 else ""
    there = target[1] if len(target) > 2 else ""
    for folder in (here, there):
        if folder not in ENGINE_LAYERS:
            return f'engine/{folder} has no place in the order of the engine\'s layers'
    if ENGINE_LAYERS.index(there) > ENGINE_LAYERS.index(here):
        return (f'"{header}" is above engine/{here} in the order of the engine\'s layers '
                f'({" < ".join(ENGINE_LAYERS)})')
    return None


def findings(root):
    for folder, subfolders, files in os.walk(root):
        rel = os.path.relpath(folder, root)
        if rel == ".":
            subfolders[:] = [d for d in subfolders if d not in SKIP_FOLDERS]
            continue
        for name in files:
            if not name.endswith(SOURCE_ENDINGS):
                continue
            path = os.path.join(folder, name)
            parts = os.path.relpath(path, root).split(os.sep)
            for number, quoted, header in includes(path):
                why = door_finding(parts, header) or layer_finding(parts, quoted, header)
                if why:
                    yield "/".join(parts), number, why


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else "."
    found = sorted(findings(root))
    for path, number, why in found:
        print(f"{path}:{number}: {why}")
    if found:
        print(f"{len(found)} include(s) break the host door or the engine's layers: move a "
              f"platform call into host/ behind a C++ API of ours; reach a higher layer "
              f"through an interface the lower one declares")
        return 1
    print("host door and engine layers: no platform header outside host/, every include "
          "points down")
    return 0


if __name__ == "__main__":
    sys.exit(main())
