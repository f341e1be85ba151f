"""Self-test of the loopback test service: its encoder against the golden vectors,
and each misbehaviour as a plain client sees it."""

import os
import socket
import subprocess
import sys
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import golden  # noqa: E402
import wire  # noqa: E402


class WireTest(unittest.TestCase):
    def test_golden_vectors(self):
        self.assertEqual(golden.check_all(), [])

    def test_shared_fixture_is_read_and_a_wrong_line_is_caught(self):
        if os.path.exists(golden.fixture_path()):
            self.assertTrue(golden.load_fixture())
        with tempfile.TemporaryDirectory() as d:
            path = os.path.join(d, "frames.txt")
            with open(path, "w") as f:
                f.write("# comment\n")
                f.write("ok: 00 00 00 10 00 00 00 10 00 00 02 5A 01 00 00 00 00 00 00 07  # frame 602 i:7\n")
                f.write("bad: 00 00 00 10 00 00 00 10 00 00 02 5A 01 00 00 00 00 00 00 07  # frame 602 i:8\n")
                f.write("text: 00 00 00 0E 00 00 00 68 01 00 00 00 25 00  # datagram 104 s:%25\n")
            self.assertEqual([n for n, _ in golden.check_all(path)], ["bad"])

    def test_game_frame_is_the_704_frame(self):
        longest = wire.MAX_FRAME - wire.HEADER_SIZE - 12
        for sender, second, data in ((100, 0, b"\x43\x1f\x00\x00\x01"), (-1, 7, b""),
                                     (0x7FFFFFFF, -2, bytes(range(256)) * 4),
                                     (3, 0, bytes(longest))):
            self.assertEqual(wire.game_frame(sender, second, data),
                             wire.encode_frame(704, [sender, second, data]))
        with self.assertRaises(wire.WireError):
            wire.game_frame(3, 0, bytes(longest + 1))

    def test_table_has_133_ids(self):
        self.assertEqual(len(wire.FORMATS), 133)
        self.assertEqual(len(wire.FORMAT_OF), 133)

    def test_trailing_blank_keeps_fields(self):
        self.assertEqual(wire.parse_format(wire.FORMAT_OF[318]), ["%i", "%i", "%b"])

    def test_codes_ignore_case_and_lf_differs_from_l(self):
        self.assertEqual(wire.parse_format("%LF %l %I"), ["%lf", "%l", "%i"])

    def test_every_format_round_trips(self):
        samples = {"%d": 0x1234, "%l": 0xBEEF, "%i": -5, "%t": 7, "%f": 1.5, "%lf": -2.25,
                   "%c": 65, "%s": "text", "%b": b"\x00\x01\xff"}
        for msg_id, fmt in wire.FORMATS:
            codes = wire.parse_format(fmt)
            fields = [samples[c] for c in codes]
            data = wire.encode(msg_id, fields)
            got_id, _, got = wire.decode(data)
            self.assertEqual(got_id, msg_id)
            self.assertEqual(wire.encode(msg_id, got), data)

    def test_malformed_messages_are_refused(self):
        good = wire.encode(704, [3, 0, b"hello"])
        cases = {
            "short": good[:11],
            "total 11": b"\x00\x00\x00\x0b" + good[4:],
            "total past data": b"\x00\x00\x01\x00" + good[4:],
            "bad flags": good[:8] + b"\x02\x00\x00\x00" + good[12:],
            "unknown id": good[:4] + b"\x00\x00\x01\xf4" + good[8:],
            "blob past end": good[:20] + b"\xff\xff\xff\xff" + good[24:],
        }
        for name, data in cases.items():
            with self.assertRaises(wire.WireError, msg=name):
                wire.decode(data)
            # The relay's quick decoding leaves them to decode(), which reports them.
            self.assertIsNone(wire.decode_game_frame(wire.frame(data)), msg=name)
        # 0x09 in the top byte is accepted.
        wire.decode(good[:8] + b"\x09\x00\x00\x00" + good[12:])

    def test_quick_game_decoding_gives_what_decode_gives(self):
        messages = [wire.encode(703, [b""]), wire.encode(703, [b"\0hello\xff"]),
                    wire.encode(704, [-2, 7, b"to one"]), wire.encode(704, [9000, 0, b""]),
                    wire.encode(704, [3, 0, b"x"], flags=0x09000000)]
        for data in messages:
            msg_id, _, fields = wire.decode(data)
            to, payload = (0, fields[0]) if msg_id == 703 else (fields[0], fields[2])
            self.assertEqual(wire.decode_game_frame(wire.frame(data)), (msg_id, to, payload))
        # Other messages, and bytes that are not one whole frame, go the usual way.
        one = wire.encode_frame(703, [b"one"])
        for chunk in [wire.encode_frame(i, f) for i, f in (
                (601, ["ann", "pw", b"\0"]), (207, []), (805, ["ann", 4]))] + [
                one + one, one[:-1], one + b"\0", one[:4] + b"\0\0\0\x0c" + one[8:]]:
            self.assertIsNone(wire.decode_game_frame(chunk), msg=chunk.hex())

    def test_frame_reader_skips_empty_frames_and_refuses_oversize(self):
        r = wire.FrameReader()
        data = b"\x00\x00\x00\x00" + wire.encode_frame(207, [])
        out = []
        for i in range(len(data)):
            out += r.feed(data[i:i + 1])
        self.assertEqual(out, [wire.encode(207, [])])
        with self.assertRaises(wire.WireError):
            wire.FrameReader().feed(b"\x00\x01\x00\x00")
        # Whole frames in one piece, alone or with more, and a frame after a part.
        one, two = wire.encode_frame(703, [b"one"]), wire.encode_frame(207, [])
        r = wire.FrameReader()
        self.assertEqual(r.feed(one), [one[4:]])
        self.assertEqual(r.feed(one + two[:3]), [one[4:]])
        self.assertEqual(r.feed(two[3:] + one), [two[4:], one[4:]])
        with self.assertRaises(wire.WireError):
            wire.FrameReader().feed(b"\x00\x01\x00\x00" + b"\0" * 0x10000)


class ServiceProcess:
    def __init__(self, *scenarios, lifetime=20, scripts=(), trace=None):
        self.dir = tempfile.TemporaryDirectory()
        self.port_file = os.path.join(self.dir.name, "ports")
        args = [sys.executable, os.path.join(HERE, "service.py"), "--port-file", self.port_file,
                "--lifetime", str(lifetime)]
        for s in scenarios:
            args += ["--scenario", s]
        for s in scripts:
            args += ["--script", s]
        if trace:
            args += ["--trace", trace]
        self.proc = subprocess.Popen(args, stdout=subprocess.DEVNULL)
        deadline = time.monotonic() + 10
        while not os.path.exists(self.port_file):
            if time.monotonic() > deadline or self.proc.poll() is not None:
                raise RuntimeError("service did not start")
            time.sleep(0.02)
        with open(self.port_file) as f:
            self.ports = {r: int(p) for r, p in (line.split() for line in f)}

    def connect(self, role):
        s = socket.create_connection(("127.0.0.1", self.ports[role]), timeout=5)
        return s

    def close(self):
        self.proc.kill()
        self.proc.wait()
        self.dir.cleanup()


def read_all(s):
    data = b""
    while True:
        try:
            chunk = s.recv(4096)
        except ConnectionResetError:
            return data, True
        if not chunk:
            return data, False
        data += chunk


class ServiceTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.svc = ServiceProcess("echo", "bytewise", "close_mid_frame", "reset", "refuse",
                                 "golden", "stray", "relay", "delay")

    @classmethod
    def tearDownClass(cls):
        cls.svc.close()

    def test_binds_loopback_only(self):
        s = self.svc.connect("echo")
        self.assertEqual(s.getpeername()[0], "127.0.0.1")
        s.close()

    def test_echo(self):
        s = self.svc.connect("echo")
        frame = wire.encode_frame(703, [b"abc"])
        s.sendall(frame)
        got = b""
        while len(got) < len(frame):
            got += s.recv(4096)
        self.assertEqual(got, frame)
        s.close()

    def test_bytewise_frame_arrives_in_pieces_but_whole(self):
        s = self.svc.connect("bytewise")
        r = wire.FrameReader()
        msgs, reads = [], 0
        while not msgs:
            chunk = s.recv(4096)
            self.assertTrue(chunk)
            reads += 1
            msgs = r.feed(chunk)
        self.assertGreater(reads, 1)
        self.assertEqual(wire.decode(msgs[0])[2], [3, 0, b"hello"])
        s.close()

    def test_close_mid_frame(self):
        s = self.svc.connect("close_mid_frame")
        data, _ = read_all(s)
        self.assertEqual(len(data), 9)
        s.close()

    def test_reset(self):
        s = self.svc.connect("reset")
        _, reset = read_all(s)
        self.assertTrue(reset)
        s.close()

    def test_refuse(self):
        with self.assertRaises(ConnectionRefusedError):
            socket.create_connection(("127.0.0.1", self.svc.ports["refuse"]), timeout=5)

    def test_stray_bytes(self):
        s = self.svc.connect("stray")
        data, _ = read_all(s)
        self.assertEqual(data, b"\x00\x00\x00")
        s.close()

    def test_golden_frames_are_sent_as_they_stand(self):
        s = self.svc.connect("golden")
        want = b"".join(golden.builtin_bytes(n) for n, v in golden.BUILTIN.items() if v[3])
        got = b""
        while len(got) < len(want):
            got += s.recv(4096)
        self.assertEqual(got, want)
        s.close()

    def test_relay_passes_frames_to_the_other_connections(self):
        a = self.svc.connect("relay")
        b = self.svc.connect("relay")
        time.sleep(0.2)  # both accepted
        frame = wire.encode_frame(703, [b"hit"])
        a.sendall(frame)
        got = b""
        while len(got) < len(frame):
            got += b.recv(4096)
        self.assertEqual(got, frame)
        a.close()
        b.close()

    def test_delay_answers_late(self):
        s = self.svc.connect("delay")
        start = time.monotonic()
        s.sendall(wire.encode_frame(207, []))
        r = wire.FrameReader()
        msgs = []
        while not msgs:
            msgs = r.feed(s.recv(4096))
        self.assertGreaterEqual(time.monotonic() - start, 0.4)
        self.assertEqual(wire.decode(msgs[0])[0], 107)
        s.close()

    def test_scripted_role_follows_its_steps(self):
        with tempfile.TemporaryDirectory() as d:
            script = os.path.join(d, "lobby.json")
            with open(script, "w") as f:
                f.write('[["expect", 601], ["send", 302, [0, "KEY", 0]], ["send", 207, []],'
                        ' ["expect", 107], ["close"]]')
            svc = ServiceProcess(scripts=["lobby=" + script])
            try:
                s = svc.connect("lobby")
                s.sendall(golden.builtin_bytes("601_lobby_login"))
                r = wire.FrameReader()
                msgs = []
                while len(msgs) < 2:
                    msgs += r.feed(s.recv(4096))
                self.assertEqual(wire.frame(msgs[0]), golden.builtin_bytes("302_success"))
                self.assertEqual(wire.decode(msgs[1])[0], 207)
                s.sendall(golden.builtin_bytes("107_keepalive_answer"))
                self.assertEqual(read_all(s), (b"", False))  # closed after the answer
                s.close()
            finally:
                svc.close()

    def test_scripted_roles_name_each_other_and_trace_what_they_got(self):
        with tempfile.TemporaryDirectory() as d:
            lobby = os.path.join(d, "lobby.json")
            room = os.path.join(d, "room.json")
            trace = os.path.join(d, "trace")
            with open(lobby, "w") as f:
                f.write('[["expect", 601], ["send", 302, [-6, "$port:room", "$port:room"]]]')
            with open(room, "w") as f:
                f.write("[]")
            svc = ServiceProcess(scripts=["lobby=" + lobby, "room=" + room], trace=trace)
            try:
                s = svc.connect("lobby")
                s.sendall(wire.encode_frame(601, ["bo\tb", "pw\n", b"\x01\x02"]))
                r = wire.FrameReader()
                msgs = []
                while not msgs:
                    msgs = r.feed(s.recv(4096))
                port = svc.ports["room"]
                # A number where the format wants one, its text where it wants text.
                self.assertEqual(wire.decode(msgs[0])[2], [-6, str(port), port])
                # Done with its steps, the role still reads and records what comes.
                s.sendall(wire.encode_frame(104, ["bob"]))
                s.close()
                deadline = time.monotonic() + 5
                lines = []
                while time.monotonic() < deadline:
                    with open(trace, encoding="latin-1") as f:
                        lines = f.read().splitlines()
                    if any(line.startswith("lobby\t1\tclose\t") for line in lines):
                        break
                    time.sleep(0.02)
                cols = [line.split("\t") for line in lines]
                times = [int(c.pop(3)) for c in cols]
                self.assertEqual(["\t".join(c) for c in cols],
                                 ["lobby\t1\topen",
                                  "lobby\t1\tmsg\t601\tbo\\tb\tpw\\n\thex:0102",
                                  "lobby\t1\tmsg\t104\tbob",
                                  "lobby\t1\tclose"])
                self.assertLess(times[1], times[2])  # the messages in the order they came
            finally:
                svc.close()

    def test_stops_by_itself(self):
        svc = ServiceProcess("echo", lifetime=0.5)
        try:
            self.assertEqual(svc.proc.wait(timeout=10), 0)
        finally:
            svc.close()


if __name__ == "__main__":
    unittest.main()
