"""Self-test of the game world (gameworld.py) with plain clients: two members meet in one
game by invitation, relay game messages in one order, keep records, probe UDP and post
to the results server."""

import os
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time
import unittest
import urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import wire  # noqa: E402


class Client:
    def __init__(self, port):
        self.sock = socket.create_connection(("127.0.0.1", port), timeout=10)
        # Small frames go at once (not held back until the last one is acknowledged).
        self.sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        self.reader = wire.FrameReader()
        self.pending = []

    def send(self, msg_id, fields):
        self.sock.sendall(wire.encode_frame(msg_id, fields))

    def next(self):
        while not self.pending:
            chunk = self.sock.recv(65536)
            if not chunk:
                return None
            self.pending.extend(self.reader.feed(chunk))
        msg_id, _, fields = wire.decode(self.pending.pop(0))
        return msg_id, fields

    def until(self, msg_id):
        """The fields of the next message with this id (others before it are passed)."""
        while True:
            got = self.next()
            if got is None:
                raise AssertionError("closed before %d" % msg_id)
            if got[0] == msg_id:
                return got[1]

    def close(self):
        self.sock.close()


class World:
    def __init__(self, *options):
        self.dir = tempfile.TemporaryDirectory()
        port_file = os.path.join(self.dir.name, "ports")
        args = [sys.executable, os.path.join(HERE, "service.py"), "--world",
                "--port-file", port_file, "--lifetime", "60"]
        for o in options:
            args += ["--world-option", o]
        self.proc = subprocess.Popen(args, stdout=subprocess.DEVNULL)
        self.ports = {}
        deadline = time.time() + 20
        while time.time() < deadline and not self.ports:
            if os.path.exists(port_file):
                with open(port_file) as f:
                    self.ports = {r: int(p) for r, p in (line.split() for line in f)}
            time.sleep(0.05)

    def close(self):
        self.proc.terminate()
        self.proc.wait()
        self.dir.cleanup()


class WorldCase(unittest.TestCase):
    """A test against a world of its own, started with OPTIONS."""

    OPTIONS = ()

    def setUp(self):
        self.world = World(*self.OPTIONS)
        self.assertIn("world-http", self.world.ports)
        self.clients = []

    def tearDown(self):
        for c in self.clients:
            c.close()
        self.world.close()

    def connect(self, role):
        c = Client(self.world.ports[role])
        self.clients.append(c)
        return c


class GameWorldTest(WorldCase):
    OPTIONS = ("game_size=2",)

    def enter(self, name, udp_port):
        lobby = self.connect("world-lobby")
        lobby.send(601, [name, "pw", b"\0" * 16])
        self.assertEqual(lobby.until(302)[0], 0)
        room_line = lobby.until(306)
        self.assertEqual(room_line[10], self.world.ports["world-room"])
        lobby.send(602, [room_line[2]])
        self.assertEqual(lobby.until(303), [0])
        room = self.connect("world-room")
        room.send(111, [name, name, 1, "here", "info", "127.0.0.1", udp_port])
        self.assertEqual(room.until(401)[0], 2)
        return lobby, room

    def test_two_members_meet_relay_in_one_order_and_keep_records(self):
        a_lobby, a_room = self.enter("ann", 40001)
        b_lobby, b_room = self.enter("bob", 40002)
        ports = {}
        for name, room in (("ann", a_room), ("bob", b_room)):
            game = room.until(403)
            self.assertEqual(game[0], "g1")
            self.assertEqual(room.until(407), ["g1", 0, 0, "Dealer"])
            server = self.connect("world-game")
            server.send(102, [name, "127.0.0.1", 0])
            ports[name] = server.until(103)
            room.send(607, ["Dealer", 1])
            # Each room connection has its own thread in the service: the next member
            # accepts only once this one is in the game, so that the numbers are sure.
            while room.until(411)[3] != name:
                pass
        # The game starts once both game ports are connected.
        a = self.connect("world-gameport")
        b = self.connect("world-gameport")
        self.assertEqual(ports["ann"][2], self.world.ports["world-gameport"])
        a.send(601, ["ann", "pw", b"\0"])
        b.send(601, ["bob", "pw", b"\0"])
        for room in (a_room, b_room):
            self.assertEqual(room.until(416), ["roomnumber", "400"])
            self.assertEqual(room.until(416), ["gametype", "3 1"])
            self.assertEqual(room.until(405), ["g1"])
        # The relay: numbers from the game (ann 0, bob 1).
        a.send(703, [b"hello"])
        self.assertEqual(b.next(), (704, [0, 0, b"hello"]))
        b.send(704, [0, 0, b"back"])
        self.assertEqual(a.next(), (704, [1, 0, b"back"]))
        # Records: none yet, then the one saved.
        a_lobby.send(637, [1, "Goodies", "ann", 1])
        self.assertEqual(a_lobby.until(318), [1, 2, b""])
        a_lobby.send(638, [2, "Goodies", "ann", b"\1\2\3", 1])
        self.assertEqual(a_lobby.until(319), [2, 0])
        a_lobby.send(637, [3, "Goodies", "ann", 1])
        self.assertEqual(a_lobby.until(318), [3, 0, b"\1\2\3"])
        # Leaving: the others hear of it.
        a_room.send(615, [])
        self.assertEqual(b_room.until(412), ["g1", 0, 0, "ann"])

    def test_udp_relay_passes_game_messages_only(self):
        udp, ports = {}, {}
        for name in ("ann", "bob"):
            u = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
            u.bind(("127.0.0.1", 0))
            u.settimeout(5)
            self.addCleanup(u.close)
            udp[name] = u
            self.enter(name, u.getsockname()[1])
            ports[name] = self.connect("world-gameport")
            ports[name].send(601, [name, "pw", b"\0"])
        # Both are on the relay once the last one's message has come (ann 100, bob 101).
        ports["bob"].send(703, [b"tcp"])
        self.assertEqual(ports["ann"].next(), (704, [101, 0, b"tcp"]))
        relay = ("127.0.0.1", self.world.ports["world-udp"])
        for msg_id, fields in ((102, ["ann", "127.0.0.1", 0]), (207, []), (703, [b"udp"])):
            udp["ann"].sendto(wire.encode(msg_id, fields), relay)
        data, _ = udp["bob"].recvfrom(1000)
        self.assertEqual(wire.decode(data)[2], [100, 0, b"udp"])

    def test_udp_probe_and_the_results_server(self):
        probe = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        probe.settimeout(5)
        probe.sendto(wire.encode(102, ["ann", "127.0.0.1", 0]),
                     ("127.0.0.1", self.world.ports["world-udptest"]))
        data, _ = probe.recvfrom(1000)
        self.assertEqual(wire.decode(data)[2], ["ok", "ok", 0])
        probe.close()
        base = "http://127.0.0.1:%d/cgi-bin/" % self.world.ports["world-http"]
        with urllib.request.urlopen(base + "GetZOLKGPData.exe", data=b"baaa") as r:
            self.assertEqual(r.read(), b"GP data follows:GLOBAL")
        with urllib.request.urlopen(base + "PostZOLKResults.exe", data=b"baaa") as r:
            self.assertEqual(r.read(), b"Results posted")


class GamePortTest(WorldCase):
    """The game port's relay, one thread serving every connection, for members in no
    game (numbered from 100 in the order they log in)."""

    def players(self, *names):
        out = []
        for name in names:
            c = self.connect("world-gameport")
            c.send(601, [name, "pw", b"\0"])
            out.append(c)
        # A message of the last one to every other: once it has come, all are known.
        out[-1].send(703, [b"hi"])
        for c in out[:-1]:
            self.assertEqual(c.next(), (704, [99 + len(names), 0, b"hi"]))
        return out

    def test_frames_together_split_and_to_one_player(self):
        a, b, c = self.players("ann", "bob", "cid")
        # Three frames in one write, then one in two writes with a pause between.
        a.sock.sendall(b"".join(wire.encode_frame(703, [bytes([i]) * (i + 1)]) for i in range(3)))
        last = wire.encode_frame(703, [b"last"])
        a.sock.sendall(last[:6])
        time.sleep(0.2)
        a.sock.sendall(last[6:])
        for who in (b, c):
            got = [who.next() for _ in range(4)]
            self.assertEqual(got, [(704, [100, 0, b"\0"]), (704, [100, 0, b"\1\1"]),
                                   (704, [100, 0, b"\2\2\2"]), (704, [100, 0, b"last"])])
        # A point message reaches its player only.
        a.send(704, [102, 0, b"to cid"])
        a.send(703, [b"to all"])
        self.assertEqual(c.next(), (704, [100, 0, b"to cid"]))
        self.assertEqual(c.next(), (704, [100, 0, b"to all"]))
        self.assertEqual(b.next(), (704, [100, 0, b"to all"]))

    def test_every_receiver_sees_the_senders_in_one_order(self):
        a, b, c, d = self.players("ann", "bob", "cid", "dan")
        count = 200

        def burst(client, tag):
            for i in range(count):
                client.send(703, [b"%s%d" % (tag, i)])

        senders = [threading.Thread(target=burst, args=(a, b"a")),
                   threading.Thread(target=burst, args=(b, b"b"))]
        for t in senders:
            t.start()
        for t in senders:
            t.join()
        seen = [[who.next()[1][2] for _ in range(2 * count)] for who in (c, d)]
        self.assertEqual(seen[0], seen[1])
        for tag in (b"a", b"b"):
            self.assertEqual([m for m in seen[0] if m.startswith(tag)],
                             [b"%s%d" % (tag, i) for i in range(count)])

    def test_a_broken_connection_ends_alone(self):
        a, b, c = self.players("ann", "bob", "cid")
        a.sock.sendall(b"\x00\x01\x00\x00")  # a frame longer than any may be
        self.assertIsNone(a.next())
        b.send(703, [b"still here"])
        self.assertEqual(c.next(), (704, [101, 0, b"still here"]))
        # A member who left gets nothing; the others still do.
        c.close()
        b.send(703, [b"after cid"])
        d = self.connect("world-gameport")
        d.send(601, ["dan", "pw", b"\0"])
        d.send(703, [b"dan here"])
        self.assertEqual(b.next(), (704, [103, 0, b"dan here"]))
        b.send(703, [b"to dan"])
        self.assertEqual(d.next(), (704, [101, 0, b"to dan"]))


class LateJoinTest(WorldCase):
    OPTIONS = ("game_size=2", "late_size=1")
    enter = GameWorldTest.enter

    def test_a_member_who_comes_later_joins_the_running_game(self):
        rooms = {}
        for name, udp in (("ann", 40001), ("bob", 40002)):
            _, rooms[name] = self.enter(name, udp)
        for name, room in rooms.items():
            room.until(407)
            server = self.connect("world-game")
            server.send(102, [name, "127.0.0.1", 0])
            server.until(103)
            room.send(607, ["Dealer", 1])
            self.connect("world-gameport").send(601, [name, "pw", b"\0"])
        for room in rooms.values():
            room.until(405)
        # Cy comes into the room after the start: he sees the started game, is invited,
        # and his acceptance gets the game's options, then the room hears him join.
        _, cy = self.enter("cy", 40003)
        self.assertEqual(cy.until(405), ["g1"])
        self.assertEqual(cy.until(407), ["g1", 0, 0, "Dealer"])
        cy.send(607, ["Dealer", 1])
        self.assertEqual(cy.until(416), ["roomnumber", "400"])
        self.assertEqual(cy.until(416), ["gametype", "3 1"])
        self.assertEqual(cy.until(411), ["g1", 0, 2, "cy"])
        self.assertEqual(rooms["ann"].until(411), ["g1", 0, 2, "cy"])
        # Only late_size members are asked: a fourth is not.
        _, dan = self.enter("dan", 40004)
        dan.until(405)
        dan.sock.settimeout(1.0)
        with self.assertRaises(socket.timeout):
            dan.until(407)


if __name__ == "__main__":
    unittest.main()
