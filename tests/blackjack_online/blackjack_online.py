#!/usr/bin/env python3
"""Game programs at one blackjack table in one on-line session against the test service.

The service's game world invites two members (ann and bob) into one game at the
blackjack table (room 450, limits 5 to 50); a third (cy) comes later and is invited into
the running game. Each game (blackjack_online_game) plays its seat and says every
settled round: the shoe's position and every seat's and the dealer's cards. The test
passes when
  - every round two games both report has the same cards on both (one shoe, dealt alike);
  - among them a hand was hit and a hand was split, and cy, joined late, was dealt in a
    round all three report alike;
  - cy's own shoe (he is not the oldest player) is refused by ann and bob, and the
    oldest player's shoe with a deck byte out of range by the two others;
  - once the player who is neither the oldest nor cy is killed, the two left go on
    playing: each settles two more rounds, still alike.

Usage: blackjack_online.py GAME LIBRARY SERVICE DATA
The games, the service and their folders come from tests/support/online_games.py.
Every wait is bounded (generous, for a loaded machine); a wait that runs out fails.
"""
import os
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from online_games import fail, field, start_games, start_service, stop, GAMES  # noqa: E402

WAIT = 300.0


def rounds(game):
    """(position, cards) of every round the game settled."""
    out = []
    for line in game.said("round "):
        pos = field(line, "pos")
        out.append((pos, field(line, "cards")))
    return out


def common(a, b):
    """The rounds of b that a reports too (the same shoe position); a round of the same
    position with other cards fails the test."""
    seen = {}
    for pos, cards in rounds(a):
        seen.setdefault(pos, set()).add(cards)
    out = []
    for pos, cards in rounds(b):
        if pos not in seen:
            continue
        if cards not in seen[pos]:
            fail("%s and %s dealt differently at shoe position %s: %s against %s" %
                 (a.name, b.name, pos, sorted(seen[pos]), cards))
        out.append(cards)
    return out


def seats(cards):
    return cards.split("/")[:5]


def hit(cards):
    return any(hand.count(",") >= 3 for seat in seats(cards) for hand in seat.split("+"))


def until(what, done, timeout=WAIT):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        if done():
            return
        for g in GAMES:
            if g.said("FAIL") or (g.process.poll() is not None and not g.killed):
                fail("%s stopped while waiting for %s" % (g.name, what))
        time.sleep(0.2)
    fail("no %s in %d seconds" % (what, timeout))


def refused(game, sender, why):
    line = "blackjack: message 8001 from player %s dropped: %s" % (sender, why)
    return any(line in e for e in game.errors)


def main():
    game, library, service, data = sys.argv[1:5]
    root = tempfile.mkdtemp(prefix="blackjack_online_")
    try:
        ports = start_service(root, service, ["game_size=2", "late_size=1", "room_number=450",
                                              "game_type=0 5 50"], lifetime=780)

        def start(name):
            return start_games([name], root, game, library, data, ports)[0]

        def table(g):
            g.wait_for("online")
            return field(g.wait_for("table"), "me")

        ann, bob = start("ann"), start("bob")
        ann_me, bob_me = table(ann), table(bob)
        if ann_me == bob_me:
            fail("ann and bob both sit at seat %s" % ann_me)
        until("a round on both first tables", lambda: rounds(ann) and rounds(bob))
        cy = start("cy")
        cy_me = table(cy)
        joined = cy.wait_for("table")
        if field(joined, "joined") != "1" or cy_me in (ann_me, bob_me):
            fail("cy did not join the running game at a seat of his own: %s" % joined)
        oldest = field(ann.wait_for("table"), "oldest")
        first = [g for g in (ann, bob) if field(g.wait_for("table"), "me") == oldest]
        if not first:
            fail("neither ann nor bob is the oldest player (%s)" % oldest)
        oldest_game = first[0]
        other = bob if oldest_game is ann else ann

        def cy_dealt_alike():
            with_cy = [c for c in common(ann, cy) if seats(c)[int(cy_me)] != "-"]
            return any(c in common(bob, cy) for c in with_cy)

        until("a round with cy dealt in alike at all three tables", cy_dealt_alike)
        until("a hit and a split dealt alike",
              lambda: any(hit(c) for c in common(ann, bob) + common(ann, cy)) and
              any("+" in c for c in common(ann, bob) + common(ann, cy) + common(bob, cy)),
              timeout=2 * WAIT)
        until("cy's shoe refused", lambda: cy.said("sent wrong") and
              refused(ann, cy_me, "not the host's shoe") and
              refused(bob, cy_me, "not the host's shoe"))
        until("the bad deck byte refused", lambda: oldest_game.said("sent bad") and
              refused(other, oldest, "a bad shoe") and refused(cy, oldest, "a bad shoe"))

        # The player who is neither the oldest nor cy leaves (killed); the others go on.
        other.kill()
        before = {g.name: len(rounds(g)) for g in (oldest_game, cy)}
        until("two more rounds at both tables left",
              lambda: all(len(rounds(g)) >= before[g.name] + 2 for g in (oldest_game, cy)))
        after = common(oldest_game, cy)
        if not after:
            fail("no round after the leaver both report")
        print("ok: %d rounds alike (ann %s, bob %s, cy %s; %s left)" %
              (len(common(ann, bob) + common(ann, cy) + common(bob, cy)), ann_me, bob_me, cy_me,
               other.name), flush=True)
        return 0
    finally:
        stop(root)


if __name__ == "__main__":
    sys.exit(main())
