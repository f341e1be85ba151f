#!/usr/bin/env python3
"""Two game programs in one on-line session against the test service's game world.

Each game runs from a folder of its own holding copies of the program and of
libMoxlink.so (the binding loads the library from the program's folder), with per-user
folders of its own, headless (SDL's dummy video and audio, Qt offscreen), its login and
the service's invitation answered by script. The world invites both members into one
game in a room that plays UDP; the games then do what tests/online_e2e/session_game.cpp
says and print it.

  both   both games play the session to its end and leave: each sees the other's messages
         (to all, point to point, UDP), both agree on the host, a new member's cash record
         reads as the default 5000, a saved record reads back, and each member leaves
         the game before the library logs out (the service's trace).
  kill   the second game is killed (SIGKILL) once the messages have gone both ways: the
         first sees the player leave, still sends, and leaves and ends by itself.

Usage: two_games.py CASE GAME LIBRARY SERVICE DATA
Every wait is bounded (generous, for a loaded machine); a wait that runs out fails.
"""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

WAIT = 150.0


class Game:
    def __init__(self, name, root, game, library, data, lobby_port, http_port, stay):
        self.name = name
        self.folder = os.path.join(root, name)
        home = os.path.join(self.folder, "home")
        for sub in ("config/tromble", "config/valdor", "data", "state", "cache", "run"):
            os.makedirs(os.path.join(home, sub), exist_ok=True)
        os.chmod(os.path.join(home, "run"), 0o700)
        self.program = os.path.join(self.folder, os.path.basename(game))
        shutil.copy2(game, self.program)
        shutil.copy2(library, os.path.join(self.folder, "libMoxlink.so"))
        with open(os.path.join(home, "config/tromble/tromble.ini"), "w") as f:
            f.write("[Settings]\nLobbyHost=127.0.0.1\nLobbyPort=%d\n" % lobby_port)
        with open(os.path.join(home, "config/valdor/moxlink.ini"), "w") as f:
            f.write("[Service]\nResultsServer=http://127.0.0.1:%d/\n" % http_port)
        env = dict(os.environ)
        env.update({
            "XDG_CONFIG_HOME": os.path.join(home, "config"),
            "XDG_DATA_HOME": os.path.join(home, "data"),
            "XDG_STATE_HOME": os.path.join(home, "state"),
            "XDG_CACHE_HOME": os.path.join(home, "cache"),
            "XDG_RUNTIME_DIR": os.path.join(home, "run"),
            "TROMBLE_DATA": data,
            "SDL_VIDEODRIVER": "dummy",
            "SDL_AUDIODRIVER": "dummy",
            "QT_QPA_PLATFORM": "offscreen",
            "HOST_DIALOG_ANSWERS": ",".join(["yes"] * 20),
            # The world's invitations are asked of the member in the game request dialog.
            "HOST_UI_SCRIPT": "login: name=%s, password=pw, press=enter" % name
                              + "; gamerequest: press=yes" * 4,
        })
        env.pop("E2E_STAY", None)
        if stay:
            env["E2E_STAY"] = "1"
        self.lines = []
        self.lock = threading.Lock()
        self.process = subprocess.Popen([self.program], cwd=self.folder, env=env,
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                        text=True, errors="replace")
        self.errors = []
        threading.Thread(target=self._read, args=(self.process.stdout, self.lines),
                         daemon=True).start()
        threading.Thread(target=self._read, args=(self.process.stderr, self.errors),
                         daemon=True).start()

    def _read(self, stream, into):
        for line in stream:
            with self.lock:
                into.append(line.rstrip("\n"))

    def said(self, prefix):
        with self.lock:
            return [l[4:] for l in self.lines if l.startswith("E2E " + prefix)]

    def wait_for(self, prefix, timeout=WAIT):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            found = self.said(prefix)
            if found:
                return found[0]
            if self.said("FAIL"):
                break
            if self.process.poll() is not None and not self.said(prefix):
                time.sleep(0.2)  # the reader may still be behind
                found = self.said(prefix)
                if found:
                    return found[0]
                break
            time.sleep(0.05)
        fail("%s: no '%s' (said: %s; stderr tail: %s)" %
             (self.name, prefix, self.said(""), self.errors[-15:]))

    def wait_exit(self, timeout=WAIT):
        try:
            return self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            fail("%s did not end (said: %s)" % (self.name, self.said("")))

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()


GAMES = []
SERVICE = []
TRACE = []


def fail(why):
    print("FAIL: " + why, flush=True)
    for g in GAMES:
        print("%s said: %s" % (g.name, g.said("")), flush=True)
        print("%s stderr tail: %s" % (g.name, g.errors[-20:]), flush=True)
    for path in TRACE:
        if os.path.exists(path):
            with open(path, encoding="latin-1") as f:
                lines = f.readlines()
            print("service trace (last 60 of %d lines):" % len(lines), flush=True)
            for line in lines[-60:]:
                print("  " + line.rstrip("\n")[:200], flush=True)
    for g in GAMES:
        g.kill()
    for s in SERVICE:
        s.kill()
    sys.exit(1)


def field(line, key):
    for word in line.split():
        if word.startswith(key + "="):
            return word[len(key) + 1:]
    fail("no %s in '%s'" % (key, line))


def start_service(root, service):
    ports = os.path.join(root, "ports")
    trace = os.path.join(root, "trace")
    p = subprocess.Popen([sys.executable, service, "--world", "--world-option", "game_size=2",
                          "--world-option", "udp=3", "--port-file", ports, "--lifetime", "280",
                          "--trace", trace], stdout=subprocess.DEVNULL)
    SERVICE.append(p)
    TRACE.append(trace)
    end = time.monotonic() + 30
    while time.monotonic() < end and not os.path.exists(ports):
        time.sleep(0.05)
    if not os.path.exists(ports):
        fail("the service did not start")
    found = {}
    with open(ports) as f:
        for line in f:
            role, port = line.split()
            found[role] = int(port)
    return found, trace


def trace_messages(trace):
    """(role, connection, time, id, fields) of every message the service received."""
    out = []
    with open(trace, encoding="latin-1") as f:
        for line in f:
            parts = line.rstrip("\n").split("\t")
            if len(parts) >= 5 and parts[2] == "msg":
                out.append((parts[0], parts[1], int(parts[3]), int(parts[4]), parts[5:]))
    return out


def check_leaving_order(trace, names):
    """Each member left his game (615 on his room connection) before he logged out (104)."""
    messages = trace_messages(trace)
    room_of = {}
    for role, conn, _, mid, fields in messages:
        if role == "world-room" and mid == 111 and fields:
            room_of[conn] = fields[0]
    for name in names:
        left = [t for role, conn, t, mid, _ in messages
                if role == "world-room" and mid == 615 and room_of.get(conn) == name]
        out = [t for role, _, t, mid, fields in messages
               if role == "world-lobby" and mid == 104 and fields and fields[0] == name]
        if not left or not out:
            fail("%s: left the game %d time(s), logged out %d time(s)" % (name, len(left), len(out)))
        if max(left) > min(out):
            fail("%s logged out before leaving the game" % name)


def main():
    case, game, library, service, data = sys.argv[1:6]
    root = tempfile.mkdtemp(prefix="online_e2e_")
    try:
        ports, trace = start_service(root, service)
        a = Game("ann", root, game, library, data, ports["world-lobby"], ports["world-http"],
                 stay=case == "kill")
        GAMES.append(a)
        b = Game("bob", root, game, library, data, ports["world-lobby"], ports["world-http"],
                 stay=case == "kill")
        GAMES.append(b)
        for g in (a, b):
            g.wait_for("online")
        rooms = [g.wait_for("room 400") for g in (a, b)]
        me = [field(r, "me") for r in rooms]
        if me[0] == me[1]:
            fail("both players have number %s" % me[0])
        hosts = [field(r, "host") for r in rooms]
        if hosts[0] != hosts[1] or hosts[0] not in me:
            fail("the games do not agree on the host: %s" % hosts)
        heads = [field(r, "head") for r in rooms]
        if sorted(heads) != ["0", "1"]:
            fail("not exactly one head player: %s" % heads)
        for g, other in ((a, me[1]), (b, me[0])):
            for what in ("tcp", "point", "udp"):
                g.wait_for("got %s from %s" % (what, other))
            records = g.wait_for("records")
            if field(records, "first") != "5000.00":
                fail("%s: a new member's cash is %s" % (g.name, field(records, "first")))
            if field(records, "loaded") != field(records, "saved"):
                fail("%s: saved %s, read %s" % (g.name, field(records, "saved"),
                                                field(records, "loaded")))
            g.wait_for("exchanged")
        if case == "both":
            for g in (a, b):
                g.wait_for("closed")
                code = g.wait_exit()
                if code != 0:
                    fail("%s ended with %d (stderr tail: %s)" % (g.name, code, g.errors[-15:]))
            check_leaving_order(trace, ["ann", "bob"])
        else:
            b.process.send_signal(signal.SIGKILL)
            b.process.wait()
            a.wait_for("peer left " + me[1])
            a.wait_for("still online")
            a.wait_for("closed")
            code = a.wait_exit()
            if code != 0:
                fail("ann ended with %d after bob was killed" % code)
            check_leaving_order(trace, ["ann"])
        print("ok: %s" % case)
        return 0
    finally:
        for g in GAMES:
            g.kill()
        for s in SERVICE:
            s.terminate()
            try:
                s.wait(timeout=10)
            except subprocess.TimeoutExpired:
                s.kill()
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
