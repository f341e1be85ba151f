#!/usr/bin/env python3
"""The host door: only host/ reaches the machine.

Fails (exit 1, one line a finding) when a source file outside host/ includes an SDL, Qt,
libsodium, libcurl or media library (libav*, libsw*) header, a socket header or a POSIX
file, process or signal header, so that the game's and the client library's code cannot
reach the platform by accident.
The tests may build their hostile fixtures (FIFOs, links, modes, child processes, peer
sockets) with POSIX headers; SDL and Qt only the host's own tests (tests/host) include.

Usage: check_includes.py <source folder>
"""
import os
import re
import sys

SOURCE_ENDINGS = (".c", ".cc", ".cpp", ".cxx", ".h", ".hh", ".hpp", ".inc", ".ipp")
SKIP_FOLDERS = {".git", "build", "host"}

# Libraries whose headers only the host includes.
LIBRARY = re.compile(r"^(SDL2?/|SDL[_.]|Qt[A-Za-z]*/|Q[A-Z][A-Za-z]*$|sodium|curl/|libav|libsw)")
# Socket, file, process and signal headers of the system.
POSIX = re.compile(
    r"^(sys/|netinet/|arpa/|net/|netdb\.h$|unistd\.h$|fcntl\.h$|dirent\.h$|signal\.h$|"
    r"csignal$|poll\.h$|pwd\.h$|grp\.h$|dlfcn\.h$|termios\.h$|spawn\.h$|ftw\.h$|glob\.h$)")
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]')


def findings(root):
    for folder, subfolders, files in os.walk(root):
        rel = os.path.relpath(folder, root)
        top = rel.split(os.sep)[0]
        if rel == ".":
            subfolders[:] = [d for d in subfolders if d not in SKIP_FOLDERS]
        in_tests = top == "tests"
        host_tests = rel.split(os.sep)[:2] == ["tests", "host"]
        for name in files:
            if not name.endswith(SOURCE_ENDINGS):
                continue
            path = os.path.join(folder, name)
            with open(path, encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    header = m.group(1)
                    if LIBRARY.match(header) and not host_tests:
                        yield path, number, header
                    elif POSIX.match(header) and not in_tests:
                        yield path, number, header


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else "."
    found = sorted(findings(root))
    for path, number, header in found:
        print(f"{os.path.relpath(path, root)}:{number}: <{header}> is the host's to include")
    if found:
        print(f"{len(found)} include(s) outside host/ reach the platform: move the call into "
              f"host/ behind a C++ API of ours")
        return 1
    print("host door: no platform header outside host/")
    return 0


if __name__ == "__main__":
    sys.exit(main())
