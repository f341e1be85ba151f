#!/usr/bin/env python3
"""Loopback test service for the client library.

Listens on 127.0.0.1 only, on ports the system picks, and tells the test where: each
role's port is written to the port file (one "role port" line each, written
atomically) and printed as "PORT role port" lines. It stops by itself after
--lifetime seconds (at most 300).

Every accepted connection runs the role's scenario: a list of steps, built in (see
SCENARIOS) or read from a JSON file (--script). Steps:

  ["send", ID, [fields]]         one framed message (blobs as {"hex": "..."})
  ["send_bytewise", ID, [fields]] the same frame, one byte per write
  ["send_hex", "..."]            raw bytes as they stand (stray bytes, bad lengths)
  ["send_golden", "name"]        a built-in golden vector (golden.BUILTIN)
  ["close_mid_frame", ID, [fields], k]  the first k bytes of the frame, then close
  ["expect", ID]                 read one frame; it must be a message with this id
  ["echo", N]                    send back the next N frames (-1: until the peer closes)
  ["relay", N]                   pass the next N frames to every other connection
  ["sleep", SECONDS]             delay
  ["close"]                      orderly close
  ["reset"]                      abortive close (the peer sees a reset)
  ["drain"]                      read and record every frame until the peer closes

The "refuse" role reports a port on which nothing listens.

Roles played from a script (--script ROLE=FILE: the lobby, room and game servers of a
test) read and record what the client still sends once their steps are done, until
it closes. In a "send" step a field "$port:ROLE" stands for that role's port (as a
number where the format wants one, as text where it wants text), so that a lobby can
name a room server or redirect to another lobby.

--world plays the stateful game world of gameworld.py (its roles and options are
described there) beside any other roles; --world-option KEY=VALUE sets its options.

Received messages are logged, one JSON object a line, to --log (if given). --trace
FILE records, in the order they happen, every connection's opening and closing and
every message received, one tab-separated line each:
  ROLE  CONNECTION  open|close|msg|error  TIME  [ID  FIELD...]
with CONNECTION counted from 1 per role, TIME in nanoseconds since 1970 (for a message,
when the system received its last bytes, so that messages on different connections can
be put in the order the client sent them), texts as they are (tabs, line breaks and
backslashes escaped as \t \n \\), numbers in decimal and blobs as "hex:..".
"""

import argparse
import json
import os
import socket
import struct
import sys
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
if HERE not in sys.path:
    sys.path.insert(0, HERE)

import gamechattour  # noqa: E402
import golden  # noqa: E402
import lobbytour  # noqa: E402
import wire  # noqa: E402

MAX_LIFETIME = 300.0
SO_TIMESTAMPNS = getattr(socket, "SO_TIMESTAMPNS", 35)
BYTE_DELAY = 0.002

SCENARIOS = {
    "echo": [["echo", -1]],
    # The game port's login (601) taken, then every frame sent back as it came.
    "gameecho": [["expect", 601], ["echo", -1]],
    "relay": [["relay", -1]],
    # A 704 sent one byte per write, then the connection stays open for echo.
    "bytewise": [["send_bytewise", 704, [3, 0, {"hex": "68656c6c6f"}]], ["echo", -1]],
    # Half of a frame, then an orderly close.
    "close_mid_frame": [["close_mid_frame", 704, [3, 0, {"hex": "68656c6c6f"}], 9]],
    # A reset shortly after the client has connected.
    "reset": [["sleep", 0.2], ["reset"]],
    # Three stray bytes (not a whole length), then close.
    "stray": [["send_hex", "000000"], ["sleep", 0.2], ["close"]],
    # A frame announcing 65536 bytes.
    "oversize": [["send_hex", "00010000"], ["sleep", 1.0], ["close"]],
    # A peer that accepts and then never reads (its buffers fill up).
    "stall": [["sleep", 120]],
    # A reply after a delay.
    "delay": [["expect", 207], ["sleep", 0.5], ["send", 107, []], ["echo", -1]],
    # Every golden vector, framed ones only, in turn.
    "golden": [["send_golden", n] for n, v in golden.BUILTIN.items() if v[3]] + [["echo", -1]],
}
SCENARIOS.update(lobbytour.SCENARIOS)
SCENARIOS.update(gamechattour.SCENARIOS)


def decode_fields(fields, ports=None):
    out = []
    for f in fields:
        if isinstance(f, dict) and "hex" in f:
            out.append(bytes.fromhex(f["hex"]))
        elif isinstance(f, str) and f.startswith("$port:") and ports is not None:
            out.append(ports.get(f[6:], 0))
        else:
            out.append(f)
    return out


def fit_fields(msg_id, fields):
    """Numbers where the format wants text become their decimal text."""
    codes = wire.parse_format(wire.FORMAT_OF.get(msg_id, ""))
    return [str(f) if c == "%s" and isinstance(f, int) else f for c, f in zip(codes, fields)]


def trace_text(value):
    if isinstance(value, (bytes, bytearray)):
        return "hex:" + bytes(value).hex()
    if isinstance(value, str):
        return value.replace("\\", "\\\\").replace("\t", "\\t").replace("\n", "\\n")
    return str(value)


def jsonable(fields):
    return [f.hex() if isinstance(f, (bytes, bytearray)) else f for f in fields]


class Connection:
    def __init__(self, service, sock, role, number=0, drain=False):
        self.service = service
        self.sock = sock
        self.role = role
        self.number = number
        self.drain = drain
        self.reader = wire.FrameReader()
        self.pending = []
        self.open = True
        self.lock = threading.Lock()

    def send(self, data):
        with self.lock:
            self.sock.sendall(data)

    def send_bytewise(self, data):
        with self.lock:
            for i in range(len(data)):
                self.sock.sendall(data[i:i + 1])
                time.sleep(BYTE_DELAY)

    def next_frame(self):
        """The next non-empty message, or None when the peer closed."""
        while not self.pending:
            if not self.open:
                return None
            try:
                chunk, arrived = self.receive()
            except OSError:
                chunk, arrived = b"", None
            if not chunk:
                self.open = False
                return None
            try:
                self.pending.extend((m, arrived) for m in self.reader.feed(chunk))
            except wire.WireError as e:
                self.service.log({"role": self.role, "error": str(e)})
                self.open = False
                return None
        msg, arrived = self.pending.pop(0)
        if not self.service.recording():
            return msg
        try:
            msg_id, flags, fields = wire.decode(msg)
            self.service.log({"role": self.role, "id": msg_id, "fields": jsonable(fields)})
            self.service.trace(self, "msg", [msg_id] + fields, arrived)
        except wire.WireError as e:
            self.service.log({"role": self.role, "error": str(e), "bytes": msg.hex()})
            self.service.trace(self, "error", [str(e)])
        return msg

    def receive(self):
        """Bytes and the time the system received them (nanoseconds since 1970, from the
        socket's receive time stamps where the system gives them; now, when nothing is
        traced)."""
        if self.service.trace_file is None:
            return self.sock.recv(65536), None
        chunk, ancillary, _, _ = self.sock.recvmsg(65536, socket.CMSG_SPACE(16))
        for level, kind, data in ancillary:
            if level == socket.SOL_SOCKET and kind == SO_TIMESTAMPNS and len(data) >= 16:
                sec, nsec = struct.unpack("qq", data[:16])
                return chunk, sec * 1000000000 + nsec
        return chunk, time.time_ns()

    def close(self, reset=False):
        if reset:
            self.sock.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
        try:
            self.sock.close()
        except OSError:
            pass
        self.open = False

    def run(self, steps):
        self.service.trace(self, "open", [])
        try:
            done = True
            for step in steps:
                if not self.step(step):
                    done = False
                    break
            if done and self.drain:
                self.step(["drain"])
        except OSError as e:
            self.service.log({"role": self.role, "error": "socket: %s" % e})
        finally:
            self.service.forget(self)
            if self.open:
                self.close()
            self.service.trace(self, "close", [])

    def step(self, step):
        op = step[0]
        if op == "send":
            fields = fit_fields(step[1], decode_fields(step[2], self.service.ports))
            self.send(wire.encode_frame(step[1], fields))
        elif op == "send_bytewise":
            self.send_bytewise(wire.encode_frame(step[1], decode_fields(step[2])))
        elif op == "send_hex":
            self.send(bytes.fromhex(step[1]))
        elif op == "send_golden":
            self.send(golden.builtin_bytes(step[1]))
        elif op == "close_mid_frame":
            data = wire.encode_frame(step[1], decode_fields(step[2]))
            self.send(data[:step[3]])
            time.sleep(0.05)
            self.close()
            return False
        elif op == "expect":
            msg = self.next_frame()
            if msg is None:
                return False
            got = struct.unpack(">i", msg[4:8])[0] if len(msg) >= 8 else None
            if got != step[1]:
                self.service.log({"role": self.role, "error": "expected %d, got %s" % (step[1], got)})
                self.service.trace(self, "error", ["expected %d, got %s" % (step[1], got)])
        elif op == "drain":
            while self.next_frame() is not None:
                pass
            return False
        elif op == "echo" or op == "relay":
            n = step[1]
            while n != 0:
                msg = self.next_frame()
                if msg is None:
                    return False
                if op == "echo":
                    self.send(wire.frame(msg))
                else:
                    self.service.relay(self, wire.frame(msg))
                n -= 1
        elif op == "sleep":
            time.sleep(float(step[1]))
        elif op == "close":
            self.close()
            return False
        elif op == "reset":
            self.close(reset=True)
            return False
        else:
            raise ValueError("unknown step %r" % (op,))
        return True


class Service:
    def __init__(self, lifetime, log_path=None, trace_path=None):
        self.deadline = time.monotonic() + min(float(lifetime), MAX_LIFETIME)
        self.listeners = []
        self.connections = []
        self.lock = threading.Lock()
        self.stopped = threading.Event()
        self.log_file = open(log_path, "a", encoding="utf-8") if log_path else None
        self.trace_file = open(trace_path, "a", encoding="latin-1") if trace_path else None
        self.ports = {}
        self.counts = {}
        self.on_stop = []  # called when the service stops (roles of other modules)

    def recording(self):
        """True when received messages are logged or traced."""
        return self.log_file is not None or self.trace_file is not None

    def trace(self, conn, kind, values, when=None):
        if not self.trace_file:
            return
        when = time.time_ns() if when is None else when
        line = "\t".join([conn.role, str(conn.number), kind, str(when)] +
                         [trace_text(v) for v in values])
        with self.lock:
            self.trace_file.write(line + "\n")
            self.trace_file.flush()

    def log(self, record):
        if self.log_file:
            with self.lock:
                self.log_file.write(json.dumps(record) + "\n")
                self.log_file.flush()

    def listen(self, role, steps, drain=False):
        """Starts a listener for a role; returns its port."""
        if role == "refuse":
            s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
            s.bind(("127.0.0.1", 0))
            port = s.getsockname()[1]
            s.close()
            return port
        s = self.listener(role)
        threading.Thread(target=self._accept, args=(s, role, steps, drain), daemon=True).start()
        return s.getsockname()[1]

    def listen_with(self, role, run):
        """Starts a listener whose connections are served by run(connection) (the roles
        of other modules), each on a thread of its own; returns its port."""
        s = self.listener(role)
        threading.Thread(target=self._accept, args=(s, role, None, False, run), daemon=True).start()
        return s.getsockname()[1]

    def listener(self, role):
        """A listening socket for a role (its port known as the role's); the service
        closes it when it stops."""
        s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        s.bind(("127.0.0.1", 0))
        s.listen(128)
        s.settimeout(0.2)
        self.listeners.append(s)
        self.ports[role] = s.getsockname()[1]
        return s

    def adopt(self, c, role, drain=False):
        """The Connection of a socket accepted for a role, counted and kept until it is
        forgotten."""
        c.settimeout(None)
        c.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        c.setsockopt(socket.SOL_SOCKET, SO_TIMESTAMPNS, 1)
        with self.lock:
            self.counts[role] = self.counts.get(role, 0) + 1
            number = self.counts[role]
        conn = Connection(self, c, role, number, drain)
        with self.lock:
            self.connections.append(conn)
        return conn

    def _accept(self, s, role, steps, drain, run=None):
        while not self.stopped.is_set():
            try:
                c, _ = s.accept()
            except socket.timeout:
                continue
            except OSError:
                return
            conn = self.adopt(c, role, drain)
            if run is not None:
                threading.Thread(target=run, args=(conn,), daemon=True).start()
            else:
                threading.Thread(target=conn.run, args=(steps,), daemon=True).start()

    def forget(self, conn):
        with self.lock:
            if conn in self.connections:
                self.connections.remove(conn)

    def relay(self, sender, data):
        with self.lock:
            others = [c for c in self.connections if c is not sender]
        for c in others:
            try:
                c.send(data)
            except OSError:
                pass

    def run(self):
        """Serves until the deadline or stop()."""
        while not self.stopped.is_set():
            left = self.deadline - time.monotonic()
            if left <= 0:
                break
            self.stopped.wait(min(left, 0.5))
        self.stop()

    def stop(self):
        self.stopped.set()
        for f in self.on_stop:
            f()
        for s in self.listeners:
            try:
                s.close()
            except OSError:
                pass
        with self.lock:
            conns = list(self.connections)
        for c in conns:
            c.close()


def write_port_file(path, ports):
    tmp = path + ".tmp"
    with open(tmp, "w", encoding="ascii") as f:
        for role, port in ports:
            f.write("%s %d\n" % (role, port))
        f.flush()
        os.fsync(f.fileno())
    os.replace(tmp, path)


def main(argv=None):
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("--scenario", action="append", default=[],
                   help="ROLE[=SCENARIO]: a built-in scenario for a role (default: the role's name)")
    p.add_argument("--script", action="append", default=[],
                   help="ROLE=FILE: a JSON list of steps for a role")
    p.add_argument("--port-file", help="where to write the roles' ports")
    p.add_argument("--lifetime", type=float, default=30.0, help="seconds before the service stops")
    p.add_argument("--log", help="file for the log of received messages")
    p.add_argument("--trace", help="file for the trace of connections and received messages")
    p.add_argument("--check-golden", action="store_true", help="check the golden vectors and exit")
    p.add_argument("--world", action="store_true", help="play the game world (gameworld.py)")
    p.add_argument("--world-option", action="append", default=[],
                   help="KEY=VALUE: an option of the game world")
    args = p.parse_args(argv)

    if args.check_golden:
        problems = golden.check_all()
        for name, why in problems:
            print("FAIL %s: %s" % (name, why))
        print("%d golden vectors checked, %d failed" %
              (len(golden.BUILTIN) + len(golden.load_fixture()), len(problems)))
        return 1 if problems else 0

    service = Service(args.lifetime, args.log, args.trace)
    ports = []
    for spec in args.scenario:
        role, _, name = spec.partition("=")
        name = name or role
        if role == "refuse":
            ports.append((role, service.listen(role, [])))
            continue
        if name not in SCENARIOS:
            p.error("unknown scenario %s" % name)
        ports.append((role, service.listen(role, SCENARIOS[name])))
    for spec in args.script:
        role, _, path = spec.partition("=")
        with open(path, encoding="utf-8") as f:
            ports.append((role, service.listen(role, json.load(f), drain=True)))
    if args.world:
        import gameworld
        options = dict(o.partition("=")[::2] for o in args.world_option)
        ports.extend(gameworld.start(service, options))
    if not ports:
        p.error("no role given")
    for role, port in ports:
        print("PORT %s %d" % (role, port), flush=True)
    if args.port_file:
        write_port_file(args.port_file, ports)
    service.run()
    return 0


if __name__ == "__main__":
    sys.exit(main())
