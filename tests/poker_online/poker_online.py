#!/usr/bin/env python3
"""Three game programs at one poker table in one on-line session against the test service.

The service's game world invites the three members into one game whose room is the poker
table (400) at a table of 10 to 20; each game (poker_online_game) plays five-card draw
there, antes, checks or calls at every turn and discards at the draw, and says what every
hand paid and every seat's bankroll. The test passes when the three say the same for each
of their first two hands (the same seats paid the same money, the same bankrolls), every
hand paid its pot (the three antes) at the showdown, and the table's money stayed whole.

Usage: poker_online.py GAME LIBRARY SERVICE DATA
The games, the service and their folders come from tests/support/online_games.py.
Every wait is bounded (generous, for a loaded machine); a wait that runs out fails.
"""
import os
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from online_games import (fail, field, play_until, start_games, start_service,  # noqa: E402
                          stop, GAMES)

WAIT = 360.0
HANDS = 2
NAMES = ("ann", "bob", "cy")


def hands(game):
    return [line[len("hand "):] for line in game.said("hand ")]


def main():
    game, library, service, data = sys.argv[1:5]
    root = tempfile.mkdtemp(prefix="poker_online_")
    try:
        ports = start_service(root, service, ["game_size=%d" % len(NAMES), "room_number=400",
                                              "game_type=0 10 20"], lifetime=460)
        start_games(NAMES, root, game, library, data, ports)
        for g in GAMES:
            g.wait_for("online")
        players = sorted(field(g.wait_for("table"), "player") for g in GAMES)
        if players != ["0", "1", "2"]:
            fail("the players at the table are %s" % players)
        play_until(lambda: all(len(hands(g)) >= HANDS for g in GAMES), WAIT)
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
