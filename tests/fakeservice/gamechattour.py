"""Scenarios of the game chat window's tour: a member joins a game in a room that has
game chat, chats in it publicly and privately, and leaves it
(tests/moxlink/lobby_window_gamechat_tour_test.cpp).

  gamechat-lobby  logs any member in, lists one room, answers its join (303 {0}) and
                  then keeps reading.
  gamechat-room   a room with game chat (options 9 and 10 set) with Bob and alice in
                  Bob's game; answers the member's join request (608) with its approval
                  (410 {0}), then tells of his arrival (411) and of Bob's a second time;
                  his leaving (615) gives 412.
  gamechat-game   the game's server: 102 -> 103 naming the game port role
                  ("gamechat-port", an echo); sends the member's public line back (701)
                  with one of Bob's after it, and answers his private line to alice with
                  one from her (702).

The member's name is "Ann"; the texts the test types are fixed here (TEXTS).
"""

TEXTS = {
    "public": "Hello table",
    "private": "psst, alice",
    "game": "Bob's table",
}

# 401's 13 options: 2 to 4 players, no UDP, game chat on (options 9 and 10).
OPTIONS = [2, 4, 1, 1, 0, 0, 1, 1, 1, 1, 1, 0, 0]

LOBBY = [
    ["expect", 601],
    ["send", 302, [0, "KEY-11", 0]],
    ["send", 306, ["Card Hall", "poker", 2, 3, 0, 0, 0, "", "Cards and chat", "127.0.0.1",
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
    ["send", 403, [TEXTS["game"], 0, 4, 0, 1, "127.0.0.1", "$port:game"]],
    ["send", 411, [TEXTS["game"], 0, 0, "Bob"]],
    ["send", 411, [TEXTS["game"], 0, 1, "alice"]],
    ["expect", 608],
    ["send", 410, [0]],
    ["sleep", 0.5],
    ["send", 411, [TEXTS["game"], 0, 2, "Ann"]],
    ["send", 411, [TEXTS["game"], 0, 0, "Bob"]],
    ["expect", 615],
    ["send", 412, [TEXTS["game"], 0, 2, "Ann"]],
    ["drain"],
]

GAME = [
    ["expect", 102],
    ["send", 103, ["", "127.0.0.1", "$port:port", 0]],
    ["expect", 701],
    ["send", 701, ["Ann", TEXTS["public"]]],
    ["send", 701, ["Bob", "Nice to see you, <b>Ann</b> %s"]],
    ["expect", 702],
    ["send", 702, ["Ann", "alice", "psst back"]],
    ["drain"],
]

SCENARIOS = {
    "gamechat-lobby": LOBBY,
    "gamechat-room": ROOM,
    "gamechat-game": GAME,
    "gamechat-port": [["echo", -1]],
}
