"""Scenarios of the lobby window's tour: a lobby with several rooms (one private), a
room with members and games, chat, an invitation, a game of the member's own and his
leaving it, for the lobby's end-to-end tests (tests/moxlink/lobby_window_tour_test.cpp).

Each scenario is the step list of one role (service.py: --scenario ROLE=NAME):

  lobbytour-lobby   logs any member in, lists four rooms (the third private), answers
                    the join of the first room (303 {0}) and then keeps reading.
  lobbytour-room    enters the member into "Lounge" (id 2), lists three members and one
                    game, echoes the member's public line with a line of Bob's after it,
                    answers a private line to alice with one from her, invites him to
                    Bob's game, answers his game creation (403, 404) and, after a short
                    wait, his arrival in it (411); his leaving gives 412.
  lobbytour-game    the game server of the member's game: 102 -> 103 naming the game
                    port role ("lobbytour-port", an echo).

The member's name is "Ann"; the texts the test types are fixed here (TEXTS).
"""

TEXTS = {
    "public": "Hello everyone",
    "private": "psst, alice",
    "game": "Ann's game",
}

OPTIONS = [2, 4, 1, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0]  # 401's 13 options: 2 to 4 players, no UDP

LOBBY = [
    ["expect", 601],
    ["send", 302, [0, "KEY-7", 0]],
    ["send", 306, ["Lounge", "poker", 2, 3, 0, 0, 0, "", "Cards and talk", "127.0.0.1", "$port:room"]],
    ["send", 306, ["Poker Room", "poker", 3, 5, 0, 0, 0, "", "Serious play", "127.0.0.1", "$port:room"]],
    ["send", 306, ["Private Club", "poker", 4, 2, 0, 0, 0, "secret", "Members only", "127.0.0.1",
                   "$port:room"]],
    ["send", 306, ["High Rollers", "poker", 5, 0, 0, 0, 0, "", "<b>Big</b> stakes", "127.0.0.1",
                   "$port:room"]],
    ["expect", 602],
    ["send", 303, [0]],
    ["drain"],
]

ROOM = [
    ["expect", 111],
    ["send", 401, [2] + OPTIONS],
    ["send", 402, [1, 3]],
    ["send", 201, ["Bob"]],
    ["send", 201, ["alice"]],
    ["send", 201, ["Carl <i>the</i> Great"]],
    ["send", 403, ["Bob's table", 0, 4, 0, 1, "127.0.0.1", "$port:game"]],
    ["send", 411, ["Bob's table", 0, 0, "Bob"]],
    ["expect", 701],
    ["send", 701, ["Ann", TEXTS["public"]]],
    ["send", 701, ["Bob", "Hi Ann! <b>bold?</b> %s"]],
    ["expect", 702],
    ["send", 702, ["Ann", "alice", "psst back"]],
    ["send", 407, ["Bob's table", 0, 0, "Bob"]],
    ["expect", 607],
    ["expect", 605],
    ["send", 403, [TEXTS["game"], 0, 4, 0, 1, "127.0.0.1", "$port:game"]],
    ["send", 404, [0, "127.0.0.1", "$port:game"]],
    ["sleep", 0.5],
    ["send", 411, [TEXTS["game"], 0, 0, "Ann"]],
    ["expect", 615],
    ["send", 412, [TEXTS["game"], 0, 0, "Ann"]],
    ["drain"],
]

GAME = [
    ["expect", 102],
    ["send", 103, ["", "127.0.0.1", "$port:port", 0]],
    ["drain"],
]

SCENARIOS = {
    "lobbytour-lobby": LOBBY,
    "lobbytour-room": ROOM,
    "lobbytour-game": GAME,
    "lobbytour-port": [["echo", -1]],
}

# The dialogs' tour: a member in one room with two others, a news message on entry; the
# lobby and the room then record everything the member's dialogs send.
NEWS = "Welcome to the Moxnet!\r\nTonight: the <b>big</b> poker tournament at 9."

DIALOGS_LOBBY = [
    ["expect", 601],
    ["send", 302, [0, "KEY-9", 0]],
    ["send", 314, ["Ann", "Ann Real", "pw", "1 Main St", "", "Springfield", "IL", "USA",
                   "12345", "ann@moxnet.example", "", 1, 0, 0, 5, 2, 4, 3, 2, 3]],
    ["send", 306, ["Lounge", "poker", 2, 3, 0, 0, 0, "", "Cards and talk", "127.0.0.1",
                   "$port:room"]],
    ["expect", 602],
    ["send", 303, [0]],
    ["send", 803, [1700000000, "NEWS-1", NEWS]],
    ["drain"],
]

DIALOGS_ROOM = [
    ["expect", 111],
    ["send", 401, [2] + OPTIONS],
    ["send", 402, [1, 3]],
    ["send", 201, ["Bob"]],
    ["send", 201, ["alice"]],
    ["drain"],
]

SCENARIOS.update({
    "lobbytour-dialogs-lobby": DIALOGS_LOBBY,
    "lobbytour-dialogs-room": DIALOGS_ROOM,
})

# The rooms' tour: the member in "Lounge" looks at who is in "Private Club" (View
# Players: 618 -> 402 with two members, then a 411 for each), is refused its password,
# and creates a room of his own ("Den", id 6) which he is moved into (603 -> 304 {0},
# its 306, then his join). "Lounge" is served by the dialogs' tour's room server, "Den"
# by a room server of its own (role "den": lobbytour-den-room), where he is alone.
ROOMS_LOBBY = [
    ["expect", 601],
    ["send", 302, [0, "KEY-13", 0]],
    ["send", 306, ["Lounge", "poker", 2, 3, 0, 0, 0, "", "Cards and talk", "127.0.0.1",
                   "$port:room"]],
    ["send", 306, ["Private Club", "poker", 4, 2, 0, 0, 0, "secret", "Members only",
                   "127.0.0.1", "$port:room"]],
    ["expect", 602],
    ["send", 303, [0]],
    ["expect", 618],
    ["send", 402, [1, 2]],
    ["send", 411, ["", 0, 0, "Dora"]],
    ["send", 411, ["Dora's table", 0, 0, "Ed"]],
    ["expect", 603],
    ["send", 304, [0]],
    ["send", 306, ["Den", "poker", 6, 0, 0, 0, 0, "key", "Ann's own", "127.0.0.1",
                   "$port:den"]],
    ["expect", 602],
    ["send", 303, [0]],
    ["drain"],
]

DEN_ROOM = [
    ["expect", 111],
    ["send", 401, [6] + OPTIONS],
    ["send", 402, [0, 1]],
    ["drain"],
]

SCENARIOS.update({
    "lobbytour-rooms-lobby": ROOMS_LOBBY,
    "lobbytour-den-room": DEN_ROOM,
})
