#!/usr/bin/env python3
"""Two game programs at one table in one on-line session against the test service.

The service's game world invites both members into one game whose room is the table
(550 roulette or 500 craps); each game (tables_online_game) plays it and says every
roulette result or craps roll its table takes. The head player draws for everyone: the
other player takes each of the head's results or rolls, in the same order, once each
knows of the other (until then a player alone at the table plays alone: the two start
together, and either may have a round or two before the other's join comes). The test
passes when three in a row of the other player's, from one of his first three on, are
the head's, one for one, from one of the head's first three on.

Usage: tables_online.py ROOM GAME LIBRARY SERVICE DATA
The games, the service and their folders come from tests/support/online_games.py.
Every wait is bounded (generous, for a loaded machine); a wait that runs out fails.
"""
import os
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from online_games import (fail, field, play_until, start_games, start_service,  # noqa: E402
                          stop, GAMES)

WAIT = 240.0
ENOUGH = 3
EARLY = 3  # the rounds either may play before they know of each other


def taken(game, what):
    return [line[len(what) + 1:] for line in game.said(what + " ")]


def main():
    room, game, library, service, data = int(sys.argv[1]), *sys.argv[2:6]
    what = "result" if room == 550 else "roll"
    root = tempfile.mkdtemp(prefix="tables_online_")
    try:
        ports = start_service(root, service, ["game_size=2", "room_number=%d" % room],
                              lifetime=380)
        start_games(("ann", "bob"), root, game, library, data, ports)
        for g in GAMES:
            g.wait_for("online")
        heads = [field(g.wait_for("table"), "head") for g in GAMES]
        if sorted(heads) != ["0", "1"]:
            fail("not exactly one head player at the table: %s" % heads)
        head, other = (GAMES[0], GAMES[1]) if heads[0] == "1" else (GAMES[1], GAMES[0])
        play_until(lambda: (len(taken(other, what)) >= ENOUGH + EARLY - 1 and
                            len(taken(head, what)) >= ENOUGH + EARLY - 1), WAIT)
        mine, theirs = taken(head, what), taken(other, what)
        if len(theirs) < ENOUGH:
            fail("%s took %d %ss, the head %d" % (other.name, len(theirs), what, len(mine)))
        match = next(((j, k) for j in range(EARLY) for k in range(EARLY)
                      if len(theirs[j:j + ENOUGH]) == ENOUGH and
                      theirs[j:j + ENOUGH] == mine[k:k + ENOUGH]), None)
        if match is None:
            fail("the %ss differ: the head %s, %s %s" % (what, mine, other.name, theirs))
        j, k = match
        print("ok: %s's %ss from his round %d are the head's from round %d: %s (the head %s)" %
              (other.name, what, j + 1, k + 1, theirs, mine), flush=True)
        return 0
    finally:
        stop(root)


if __name__ == "__main__":
    sys.exit(main())
