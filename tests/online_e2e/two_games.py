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
import signal
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from online_games import fail, field, start_games, start_service, stop, trace_file  # noqa: E402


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
        ports = start_service(root, service, ["game_size=2", "udp=3"], lifetime=280)
        trace = trace_file(root)
        a, b = start_games(("ann", "bob"), root, game, library, data, ports,
                           stay=case == "kill")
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
        stop(root)


if __name__ == "__main__":
    sys.exit(main())
