#!/usr/bin/env python3
"""Three game programs at one poker table in one on-line session against the test service.

The service's game world invites the three members into one game whose room is the poker
table (400) at a table of 10 to 20; each game (poker_online_game) plays five-card draw
there, antes, checks or calls at every turn and discards at the draw, and says what every
hand paid and every seat's bankroll. The test passes when the three say the same for each
of their first two hands (the same seats paid the same money, the same bankrolls), every
hand paid its pot (the three antes) at the showdown, and the table's money stayed whole.

Usage: poker_online.py GAME LIBRARY SERVICE DATA
The games, the service and their folders come from tests/online_e2e/two_games.py and
tests/tables_online/tables_online.py.
Every wait is bounded (generous, for a loaded machine); a wait that runs out fails.
"""
import os
import sys
import tempfile
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "online_e2e"))
sys.path.insert(0, os.path.join(here, "..", "tables_online"))
import two_games  # noqa: E402
from two_games import Game, fail, GAMES  # noqa: E402
from tables_online import start_service, stop  # noqa: E402

WAIT = 360.0
HANDS = 2
NAMES = ("ann", "bob", "cy")


def hands(game):
    return [line[len("hand "):] for line in game.said("hand ")]


def main():
    game, library, service, data = sys.argv[1:5]
    root = tempfile.mkdtemp(prefix="poker_online_")
    try:
        ports = start_service(root, service, 400, ["game_size=%d" % len(NAMES),
                                                   "game_type=0 10 20"], lifetime=460)
        for name in NAMES:
            GAMES.append(Game(name, root, game, library, data, ports["world-lobby"],
                              ports["world-http"], stay=False))
        for g in GAMES:
            g.wait_for("online")
        players = sorted(two_games.field(g.wait_for("table"), "player") for g in GAMES)
        if players != ["0", "1", "2"]:
            fail("the players at the table are %s" % players)
        end = time.monotonic() + WAIT
        while time.monotonic() < end:
            if all(len(hands(g)) >= HANDS for g in GAMES):
                break
            if any(g.said("FAIL") for g in GAMES) or any(g.process.poll() is not None
                                                        for g in GAMES):
                break
            time.sleep(0.2)
        said = {g.name: hands(g)[:HANDS] for g in GAMES}
        for name, lines in said.items():
            if len(lines) < HANDS:
                fail("%s said %d hands: %s" % (name, len(lines), said))
        first = said[NAMES[0]]
        for name, lines in said.items():
            if lines != first:
                fail("the tables differ: %s" % said)
        money = None
        for line in first:
            number, rest = line.split(" paid", 1)
            paid_part, banks = rest.split(" bankrolls ")
            paid = [p.split(":") for p in paid_part.split()]
            if not paid or sum(float(m) for _, m in paid) != 30:
                fail("hand %s did not pay the three antes: %s" % (number, line))
            total = sum(float(b) for b in banks.split() if b != "-1")
            if money is not None and total != money:
                fail("the table's money changed: %s" % first)
            money = total
        print("ok: the three tables agree on %d hands: %s" % (HANDS, first), flush=True)
        return 0
    finally:
        stop(root)

if __name__ == "__main__":
    sys.exit(main())
