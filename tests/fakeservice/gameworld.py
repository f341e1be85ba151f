"""The game world of the test service: stateful lobby, room and game servers, the game
port's relay, UDP game messages, the UDP test, the user records and the results
server, so that the client library (or two game programs) can go through a whole
session: log in, enter the room, meet in one game, exchange game messages over TCP
and UDP, save and load records, and leave.

service.py --world starts every role below on a port of its own (127.0.0.1 only), all
sharing one World; --world-option KEY=VALUE sets the options (World.DEFAULTS):

  world-lobby    601 or 620 -> 302 {0, "KEY-7", 0} and the room (306); 602 -> 303 {0};
                 637 -> 318 {serial, 0, data}, or {serial, 2, ""} for no such record
                 (records=refuse: {serial, -1, ""}; records=silent: no answer);
                 638 -> 319 {serial, 0} (refuse: -1; silent: none); 632 -> 316.
  world-room     111 -> 401 (option 13 = the option "udp"), the members (402, 201) and
                 the games listed; 634 -> 110 {host, the UDP test's port};
                 create 605 -> 403, 404, then 411/420 for the captain; join 608 -> 409
                 to the captain, whose 609 -> 410 and 411/420; 615 -> 412; room chat
                 701/702 relayed. With game_size=N, once N members are in the room it
                 lists the game (403) and invites each of them (407 from "Dealer"); each
                 acceptance (607) -> 411/420 (a refusal: invited again a little later);
                 when all have accepted, the bot (if any)
                 joins and the game starts. In a room that needs UDP (udp=3) a member is
                 invited only once the UDP test has answered his probe.
                 A game starts (the captain's 619, or the invitations), once every
                 player's game port is connected, with 416 ("roomnumber", "gametype") to
                 its players, then 405 to the room. A
                 member whose room connection goes while he is in a game leaves it
                 (412 to the others).
  world-game     102 -> 103 {"", host, game port, UDP port} and 201; 619 starts the
                 game; 625 -> 505 (the data back); 636 keeps the game's buffer and
                 635 -> 507 {number, data}; 701 relayed to the game's players.
  world-gameport the relay, one thread serving all its connections: 601 gives the
                 connection its member's player number (one in no game: the next
                 free number from 100); 703 {data} -> 704 {sender, 0, data}
                 to every other player; 704 {to, 0, data} -> 704 {sender, 0, data} to
                 that player. One lock orders every relayed message: all receivers see
                 the messages of all senders in the same order.
  world-udp      datagrams 703/704 relayed the same way, the sender known by its UDP port
                 (from 111/102).
  world-udptest  a probe 102 -> 102 {"ok", "ok", 0} from the same port (udptest=silent:
                 no answer).
  world-http     POST /cgi-bin/GetZOLKGPData.exe -> "GP data follows:" and the option
                 "global_data"; POST /cgi-bin/PostZOLKResults.exe -> "Results posted"
                 (http=refuse: "Not posted"). Each request is traced with its path and
                 its body decoded from letters (hex).

bot=NAME adds a member of the service's own to the invited game: it echoes every game
message it is sent (over TCP or UDP) back to its sender, as a point message (704);
late_bot=NAME adds another once the game has started (a player joining a running game).
late_size=N invites up to N more members into the game once it has started, each as he
comes into the room (a real player joining a running game): his acceptance gets the
game's 416s, then 411/420 to the room, so that his library sees himself join a started
game and the players already in it see him join.
global_data_repeat=N repeats the global data N times (a large reply).

Every message received is traced as service.py traces its roles.
"""

import http.server
import select
import socket
import struct
import threading
import time
import traceback

import wire

HOST = "127.0.0.1"


class Member:
    def __init__(self, name):
        self.name = name
        self.lobby = None
        self.room = None
        self.game_server = None
        self.port = None      # the game port's connection
        self.udp_port = 0
        self.game = None      # the Game he is in
        self.number = -1
        self.bot = False      # played by the service: echoes what it is sent
        self.udp_ok = False   # the UDP test has answered his probe


class Game:
    def __init__(self, name, captain):
        self.name = name
        self.captain = captain
        self.players = []     # names, in joining order
        self.invited = set()
        self.asked = False    # the start was asked for (619, or every invitation accepted)
        self.refusals = {}    # name -> invitations refused (a refusal is asked again)
        self.started = False
        self.late = set()     # invited after the start
        self.buffers = {}


class World:
    DEFAULTS = {
        "room_name": "Lounge",
        "room_id": "2",
        "udp": "0",            # option 13 of the room: 3 needs UDP (the UDP test, the UDP link)
        "game_size": "0",      # invite this many members into one game once they are in
        "game_name": "g1",
        "records": "answer",   # answer, refuse or silent
        "udptest": "answer",   # answer or silent
        "http": "answer",      # answer or refuse
        "global_data": "GLOBAL",
        "room_number": "400",
        "game_type": "3 1",
        "max_players": "4",
        "bot": "",
        "late_bot": "",        # a second member of the service's, joining once the game runs
        "late_size": "0",      # members invited into the game after it has started
        "global_data_repeat": "1",
    }

    def __init__(self, service, options):
        self.service = service
        self.options = dict(self.DEFAULTS)
        self.options.update(options)
        self.lock = threading.RLock()
        self.relay_lock = threading.Lock()
        self.join_lock = threading.Lock()
        self.members = {}
        self.games = {}
        self.records = {}
        self.ports = {}
        self.udp_socket = None
        self.next_free_number = 100

    def opt(self, key):
        return self.options[key]

    def member(self, name):
        with self.lock:
            m = self.members.get(name)
            if m is None:
                m = self.members[name] = Member(name)
            return m

    def room_members(self):
        with self.lock:
            return [m for m in self.members.values() if m.room is not None and m.room.open]

    # ---- sending --------------------------------------------------------------------

    @staticmethod
    def send(conn, msg_id, fields):
        if conn is None or not conn.open:
            return
        try:
            conn.send(wire.encode_frame(msg_id, fields))
        except OSError:
            pass

    def to_room(self, msg_id, fields, but=None):
        for m in self.room_members():
            if m.name != but:
                self.send(m.room, msg_id, fields)

    # ---- games ----------------------------------------------------------------------

    def game_line(self, game):
        return [game.name, 0, int(self.opt("max_players")), 0, 1, HOST, self.ports["world-game"]]

    def add_player(self, game, name):
        """Adds the member to the game (once) and tells the room: 411 and 420."""
        with self.lock:
            m = self.member(name)
            if name not in game.players:
                game.players.append(name)
            m.game = game
            m.number = game.players.index(name)
        line = [game.name, 0, m.number, name]
        self.to_room(411, line)
        self.to_room(420, line)

    def remove_player(self, name):
        with self.lock:
            m = self.members.get(name)
            game = m.game if m else None
            if game is None or name not in game.players:
                return
            number = m.number
            game.players.remove(name)
            m.game = None
            m.number = -1
            if not game.players:
                self.games.pop(game.name, None)
        self.to_room(412, [game.name, 0, number, name])

    def start_game(self, game):
        """Starts the game once it was asked for and every player's game port is
        connected (so that no player is told of the start before his link is up)."""
        with self.lock:
            if game.started or not game.asked:
                return
            players = [self.members[n] for n in game.players]
            if any(p.port is None and not p.bot for p in players):
                return
            game.started = True
            late = self.opt("late_bot")
        self.invite_late(game)
        for p in players:
            self.send(p.room, 416, ["roomnumber", self.opt("room_number")])
            self.send(p.room, 416, ["gametype", self.opt("game_type")])
        self.to_room(405, [game.name])
        if late:
            bot = self.member(late)
            bot.bot = True
            self.add_player(game, bot.name)

    def invite_late(self, game):
        """Invites the members who came into the room after the game started, up to
        late_size of them."""
        with self.lock:
            if not game.started:
                return
            late = [m for m in self.room_members() if m.name not in game.invited]
            if self.opt("udp") == "3":
                late = [m for m in late if m.udp_ok]
            room = int(self.opt("late_size")) - len(game.late)
            late = late[:max(room, 0)]
            for m in late:
                game.invited.add(m.name)
                game.late.add(m.name)
        for m in late:
            self.send(m.room, 407, [game.name, 0, 0, "Dealer"])

    def invite_when_ready(self):
        size = int(self.opt("game_size"))
        if size <= 0:
            return
        with self.lock:
            game = self.games.get(self.opt("game_name"))
        if game is not None:
            self.invite_late(game)
            return
        with self.lock:
            if self.opt("game_name") in self.games:
                return
            here = self.room_members()
            if self.opt("udp") == "3":
                here = [m for m in here if m.udp_ok]
            if len(here) < size:
                return
            game = Game(self.opt("game_name"), "Dealer")
            game.invited = {m.name for m in here[:size]}
            self.games[game.name] = game
        self.to_room(403, self.game_line(game))
        for m in here[:size]:
            self.send(m.room, 407, [game.name, 0, 0, "Dealer"])

    # ---- the relay --------------------------------------------------------------------

    def relay(self, sender, msg_id, to, data, deliver):
        """One game message from sender (a Member) to the others of his game (703) or
        to player number to (704): deliver(member, number, data) under the relay lock,
        the number being the one the member is told it came from."""
        with self.relay_lock:
            with self.lock:
                if sender.game is not None:
                    others = [self.members[n] for n in sender.game.players if n != sender.name]
                else:
                    others = [m for m in self.members.values()
                              if m is not sender and m.port is not None and m.game is None]
            for m in others:
                if msg_id == 704 and (m.number & 0xFFFF) != (to & 0xFFFF):
                    continue
                if m.bot:
                    # The bot echoes it to the sender, who is told it came from the bot.
                    deliver(sender, m.number, data)
                else:
                    deliver(m, sender.number, data)


class Role:
    """A connection of a world role: frames in, the role's handler per message."""

    def __init__(self, world, handler):
        self.world = world
        self.handler = handler

    @staticmethod
    def decoded(conn, msg, arrived):
        """(id, fields) of one message, traced as the service traces its roles (decoded
        once); (0, []) when it breaks the wire rules."""
        try:
            msg_id, _, fields = wire.decode(msg)
        except wire.WireError as e:
            conn.service.trace(conn, "error", [str(e)])
            return 0, []
        conn.service.trace(conn, "msg", [msg_id] + fields, arrived)
        return msg_id, fields

    @staticmethod
    def next_message(conn):
        """(id, fields) of the next message, traced as the service traces its roles
        (decoded once); None when the peer closed."""
        while not conn.pending:
            try:
                chunk, arrived = conn.receive()
            except OSError:
                return None
            if not chunk:
                return None
            try:
                conn.pending.extend((m, arrived) for m in conn.reader.feed(chunk))
            except wire.WireError:
                return None
        msg, arrived = conn.pending.pop(0)
        return Role.decoded(conn, msg, arrived)

    def opened(self, conn):
        conn.member = None
        conn.service.trace(conn, "open", [])

    def closed(self, conn):
        conn.service.forget(conn)
        if conn.open:
            conn.close()
        conn.service.trace(conn, "close", [])
        gone = getattr(self.handler, "gone", None)
        if gone:
            gone(self.world, conn)

    def run(self, conn):
        """Serves one connection on its own thread."""
        self.opened(conn)
        try:
            while True:
                got = self.next_message(conn)
                if got is None:
                    break
                if got[0]:
                    self.handler(self.world, conn, got[0], got[1])
        except OSError:
            pass
        finally:
            self.closed(conn)

    def take(self, conn):
        """Reads what one readable connection holds and handles every whole message in
        it; False when the peer closed or the connection failed."""
        try:
            chunk, arrived = conn.receive()
        except OSError:
            return False
        return bool(chunk) and self.handle(conn, chunk, arrived)

    def handle(self, conn, chunk, arrived):
        """Handles every whole message that chunk completes; False when it breaks the
        framing."""
        try:
            messages = conn.reader.feed(chunk)
        except wire.WireError:
            return False
        for msg in messages:
            msg_id, fields = Role.decoded(conn, msg, arrived)
            if msg_id:
                self.handler(self.world, conn, msg_id, fields)
        return True

    def serve_polled(self, service, listener, role):
        """Serves every connection of the listener on this one thread, in the order
        their bytes arrive. The game port's relay goes this way: a message is passed on
        by the thread that has just passed on the one before, without a hand-over
        between threads (and their wait for the interpreter) on the way. While nothing
        is traced, the handler's quick road (if it has one) takes the game messages
        without the generic decoding."""
        poll = select.epoll()
        conns = {}  # descriptor -> Connection
        quick = getattr(self.handler, "quick", None) if service.trace_file is None else None
        listener.setblocking(False)
        lfd = listener.fileno()
        poll.register(lfd, select.EPOLLIN)
        try:
            while not service.stopped.is_set():
                try:
                    ready = poll.poll(0.2)
                except (OSError, ValueError):
                    return
                for fd, _ in ready:
                    if fd == lfd:
                        try:
                            c, _ = listener.accept()
                        except (BlockingIOError, InterruptedError):
                            continue
                        except OSError:
                            return
                        c.setblocking(True)
                        conn = service.adopt(c, role)
                        self.opened(conn)
                        conns[c.fileno()] = conn
                        poll.register(c.fileno(), select.EPOLLIN)
                        continue
                    conn = conns.get(fd)
                    if conn is None:
                        continue
                    try:
                        if quick is None:
                            alive = self.take(conn)
                        else:
                            # Nothing is traced: no receive time is needed either.
                            chunk = conn.sock.recv(65536)
                            alive = bool(chunk) and (quick(self.world, conn, chunk) or
                                                     self.handle(conn, chunk, None))
                    except OSError:
                        alive = False
                    except Exception:  # a fault of the handler ends its connection only
                        traceback.print_exc()
                        alive = False
                    if not alive:
                        try:
                            poll.unregister(fd)
                        except (KeyError, ValueError, OSError):
                            pass
                        del conns[fd]
                        self.closed(conn)
        finally:
            for conn in conns.values():
                self.closed(conn)
            poll.close()


# ---- the lobby ----------------------------------------------------------------------------

def lobby(world, conn, msg_id, fields):
    w = world
    if msg_id in (601, 620):
        m = w.member(fields[0])
        conn.member = m
        m.lobby = conn
        w.send(conn, 302, [0, "KEY-7", 0])
        here = len(w.room_members())
        w.send(conn, 306, [w.opt("room_name"), "chat", int(w.opt("room_id")), here, 0, 0, 0, "",
                           "The test room", HOST, w.ports["world-room"]])
    elif msg_id == 602:
        w.send(conn, 303, [0])
    elif msg_id == 637:
        serial, key, name, record = fields
        mode = w.opt("records")
        if mode == "silent":
            return
        if mode == "refuse":
            w.send(conn, 318, [serial, -1, b""])
            return
        data = w.records.get((name, key, record))
        w.send(conn, 318, [serial, 0, data] if data is not None else [serial, 2, b""])
    elif msg_id == 638:
        serial, key, name, data, record = fields
        mode = w.opt("records")
        if mode == "silent":
            return
        if mode == "refuse":
            w.send(conn, 319, [serial, -1])
            return
        w.records[(name, key, record)] = bytes(data)
        w.send(conn, 319, [serial, 0])
    elif msg_id == 632:
        w.send(conn, 316, [fields[0], "Springfield", "IL", "USA", 1, 0, 3, 1, 2, 3, 2, 1])


# ---- the room ------------------------------------------------------------------------------

def room(world, conn, msg_id, fields):
    w = world
    if msg_id == 111:
        m = w.member(fields[0])
        conn.member = m
        m.room = conn
        m.udp_port = fields[6]
        options = [1, int(w.opt("max_players")), 1, 1, 0, 0, 1, 1, 0, 0, 1, 0, int(w.opt("udp"))]
        w.send(conn, 401, [int(w.opt("room_id"))] + options)
        others = [o for o in w.room_members() if o is not m]
        w.send(conn, 402, [0, len(others)])
        for o in others:
            w.send(conn, 201, [o.name])
        w.to_room(201, [m.name], but=m.name)
        with w.lock:
            games = list(w.games.values())
        for g in games:
            w.send(conn, 403, w.game_line(g))
            for name in list(g.players):
                number = g.players.index(name)
                w.send(conn, 411, [g.name, 0, number, name])
                w.send(conn, 420, [g.name, 0, number, name])
            if g.started:
                w.send(conn, 405, [g.name])
        w.invite_when_ready()
        return
    m = conn.member
    if m is None:
        return
    if msg_id == 634:
        w.send(conn, 110, [HOST, w.ports["world-udptest"]])
    elif msg_id == 605:
        game = Game(fields[0], m.name)
        with w.lock:
            w.games[game.name] = game
        w.to_room(403, w.game_line(game))
        w.send(conn, 404, [0, HOST, w.ports["world-game"]])
        w.add_player(game, m.name)
    elif msg_id == 608:
        game = w.games.get(fields[0])
        captain = w.members.get(game.captain) if game else None
        if captain is None or captain.room is None:
            w.send(conn, 410, [-1])
            return
        w.send(captain.room, 409, [game.name, 0, 0, m.name])
    elif msg_id == 609:
        joiner = w.members.get(fields[0])
        game = m.game
        if joiner is None or game is None:
            return
        if fields[1] != 1:
            w.send(joiner.room, 410, [-1])
            return
        w.send(joiner.room, 410, [0])
        w.add_player(game, joiner.name)
    elif msg_id == 607:
        game = w.games.get(w.opt("game_name"))
        if game is None or m.name not in game.invited:
            return
        if fields[1] != 1:
            # A member may refuse an invitation that came before his library had the
            # UDP test's answer (the answer and the invitation travel on different
            # links): he is asked again, a few times.
            with w.lock:
                refused = game.refusals.get(m.name, 0) + 1
                game.refusals[m.name] = refused
            if refused <= 10 and not game.started:
                threading.Timer(0.3, w.send, (m.room, 407, [game.name, 0, 0, "Dealer"])).start()
            return
        if m.name in game.late:
            # A player joining the running game: its options first, as at the start.
            w.send(m.room, 416, ["roomnumber", w.opt("room_number")])
            w.send(m.room, 416, ["gametype", w.opt("game_type")])
            w.add_player(game, m.name)
            return
        # One acceptance at a time: every member sees each player's 411/420 before the
        # game's start (405), whichever room thread takes the last acceptance.
        with w.join_lock:
            w.add_player(game, m.name)
            with w.lock:
                everyone = game.invited.issubset(set(game.players))
            if everyone:
                if w.opt("bot"):
                    bot = w.member(w.opt("bot"))
                    bot.bot = True
                    w.add_player(game, bot.name)
                game.asked = True
                w.start_game(game)
    elif msg_id == 615:
        w.remove_player(m.name)
    elif msg_id == 701:
        w.to_room(701, fields)
    elif msg_id == 702:
        recipients = set(fields[0].split(","))
        for o in w.room_members():
            if o.name in recipients:
                w.send(o.room, 702, fields)


def room_gone(world, conn):
    m = getattr(conn, "member", None)
    if m is None or m.room is not conn:
        return
    world.remove_player(m.name)
    m.room = None
    world.to_room(202, [m.name])


room.gone = room_gone


# ---- the game server --------------------------------------------------------------------

def game_server(world, conn, msg_id, fields):
    w = world
    if msg_id == 102:
        m = w.member(fields[0])
        conn.member = m
        m.game_server = conn
        m.udp_port = fields[2] or m.udp_port
        w.send(conn, 103, ["", HOST, w.ports["world-gameport"], w.ports["world-udp"]])
        w.send(conn, 201, ["ok"])
        return
    m = conn.member
    if m is None:
        return
    game = m.game
    if msg_id == 619 and game is not None and game.captain == m.name:
        game.asked = True
        w.start_game(game)
    elif msg_id == 625:
        w.send(conn, 505, [fields[0]])
    elif msg_id == 636 and game is not None:
        game.buffers[fields[2]] = bytes(fields[1])
    elif msg_id == 635:
        data = game.buffers.get(fields[2], b"") if game is not None else b""
        w.send(conn, 507, [fields[2], data[:fields[1]]])
    elif msg_id == 701 and game is not None:
        for name in list(game.players):
            w.send(w.members[name].game_server, 701, fields)


# ---- the game port ---------------------------------------------------------------------

def game_port(world, conn, msg_id, fields):
    w = world
    if msg_id == 601:
        m = w.member(fields[0])
        with w.lock:
            if m.game is None and m.number < 0:
                m.number = w.next_free_number
                w.next_free_number += 1
            m.port = conn
        conn.member = m
        if m.game is not None:
            w.start_game(m.game)
        return
    m = conn.member
    if m is None or msg_id not in (703, 704):
        return
    if msg_id == 703:
        w.relay(m, 703, 0, fields[0], deliver_on_port)
    else:
        w.relay(m, 704, fields[0], fields[2], deliver_on_port)


def deliver_on_port(to, number, data):
    """A relayed game message (704 {number, 0, data}) to a member's game port."""
    conn = to.port
    if conn is not None and conn.open:
        try:
            conn.send(wire.game_frame(number, 0, data))
        except OSError:
            pass


def game_port_quick(world, conn, chunk):
    """The relay's road for bytes that are one whole well-formed game message of a
    member who has logged in, with nothing of an earlier frame waiting (the rest goes
    the usual way)."""
    m = conn.member
    if m is None or conn.reader.buf:
        return False
    got = wire.decode_game_frame(chunk)
    if got is None:
        return False
    world.relay(m, got[0], got[1], got[2], deliver_on_port)
    return True


def game_port_gone(world, conn):
    m = getattr(conn, "member", None)
    if m is not None and m.port is conn:
        m.port = None


game_port.gone = game_port_gone
game_port.quick = game_port_quick


# ---- UDP -------------------------------------------------------------------------------

class Endpoint:
    """What the trace needs of a connection for the UDP and HTTP roles."""

    def __init__(self, role):
        self.role = role
        self.number = 1


def serve_udp(world, sock, role, handle):
    point = Endpoint(role)
    while not world.service.stopped.is_set():
        try:
            data, peer = sock.recvfrom(65536)
        except socket.timeout:
            continue
        except OSError:
            return
        try:
            msg_id, _, fields = wire.decode(data)
        except wire.WireError:
            continue
        world.service.trace(point, "msg", [msg_id] + fields)
        handle(world, sock, peer, msg_id, fields)


def udp_game(world, sock, peer, msg_id, fields):
    if msg_id not in (703, 704):
        return
    with world.lock:
        sender = next((m for m in world.members.values() if m.udp_port == peer[1]), None)
    if sender is None:
        return

    def deliver(to, number, data):
        if to.udp_port:
            try:
                sock.sendto(wire.encode(704, [number, 0, data]), (HOST, to.udp_port))
            except OSError:
                pass

    if msg_id == 703:
        world.relay(sender, 703, 0, fields[0], deliver)
    else:
        world.relay(sender, 704, fields[0], fields[2], deliver)


def udp_test(world, sock, peer, msg_id, fields):
    if msg_id == 102 and world.opt("udptest") == "answer":
        sock.sendto(wire.encode(102, ["ok", "ok", 0]), peer)
        world.member(fields[0]).udp_ok = True
        world.invite_when_ready()


# ---- HTTP ------------------------------------------------------------------------------

def letters_to_bytes(text):
    out = bytearray()
    for i in range(0, len(text) - 1, 2):
        out.append((ord(text[i]) - 97) | ((ord(text[i + 1]) - 97) << 4))
    return bytes(out)


def http_handler(world):
    point = Endpoint("world-http")

    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.0"

        def do_POST(self):
            length = int(self.headers.get("Content-Length") or 0)
            body = self.rfile.read(length).decode("latin-1") if length > 0 else ""
            world.service.trace(point, "msg", [0, self.path, letters_to_bytes(body),
                                               self.headers.get("User-Agent", ""),
                                               self.headers.get("Accept", "")])
            if self.path.endswith("/GetZOLKGPData.exe"):
                reply = b"GP data follows:" + world.opt("global_data").encode("latin-1") * int(
                    world.opt("global_data_repeat"))
            elif world.opt("http") == "answer":
                reply = b"Results posted"
            else:
                reply = b"Not posted"
            self.send_response(200)
            self.send_header("Content-Type", "text/plain")
            self.end_headers()
            self.wfile.write(reply)

        def log_message(self, *args):
            pass

    return Handler


# ---- start -----------------------------------------------------------------------------

TCP_ROLES = {
    "world-lobby": lobby,
    "world-room": room,
    "world-game": game_server,
}
# Roles whose connections one thread serves together.
POLLED_ROLES = {
    "world-gameport": game_port,
}


def start(service, options):
    """Starts every world role on the service; returns [(role, port)]."""
    world = World(service, options)
    out = []
    for role, handler in TCP_ROLES.items():
        port = service.listen_with(role, Role(world, handler).run)
        world.ports[role] = port
        out.append((role, port))
    for role, handler in POLLED_ROLES.items():
        s = service.listener(role)
        threading.Thread(target=Role(world, handler).serve_polled, args=(service, s, role),
                         daemon=True).start()
        world.ports[role] = s.getsockname()[1]
        out.append((role, world.ports[role]))
    for role, handle in (("world-udp", udp_game), ("world-udptest", udp_test)):
        sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        sock.bind((HOST, 0))
        sock.settimeout(0.2)
        service.listeners.append(sock)
        world.ports[role] = sock.getsockname()[1]
        threading.Thread(target=serve_udp, args=(world, sock, role, handle), daemon=True).start()
        out.append((role, world.ports[role]))
    httpd = http.server.ThreadingHTTPServer((HOST, 0), http_handler(world))
    httpd.daemon_threads = True
    world.ports["world-http"] = httpd.server_address[1]
    threading.Thread(target=httpd.serve_forever, kwargs={"poll_interval": 0.2},
                     daemon=True).start()
    service.on_stop.append(httpd.shutdown)
    out.append(("world-http", world.ports["world-http"]))
    return out
