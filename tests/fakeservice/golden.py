"""Golden frames: byte vectors of the wire format, checked against this encoder.

Two sources:
- BUILTIN: vectors with their field values, worked out by hand from the wire rules;
  encoding the fields must give exactly these bytes and decoding them the fields.
- tests/fixtures/golden_frames.txt (when present): one vector a line,
  "name: bytes  # kind id fields" (kind "frame" or "datagram"; fields "code:value"
  with the code without its "%", texts percent-encoded, blobs in hex). Each must
  decode with this decoder and encode back to the same bytes; where the line names
  its id and fields, encoding those fields must give exactly the bytes too.
"""

import os
import re

import wire

# name -> (frame or datagram bytes, id, fields, framed)
BUILTIN = {
    "703_blackjack_hit": (
        "00 00 00 15 00 00 00 15 00 00 02 BF 01 00 00 00 00 00 00 05 43 1F 00 00 00",
        703, [bytes.fromhex("431F000000")], True),
    "107_keepalive_answer": ("00 00 00 0C 00 00 00 0C 00 00 00 6B 01 00 00 00", 107, [], True),
    "207_keepalive": ("00 00 00 0C 00 00 00 0C 00 00 00 CF 01 00 00 00", 207, [], True),
    "602_join_room_7": ("00 00 00 10 00 00 00 10 00 00 02 5A 01 00 00 00 00 00 00 07", 602, [7], True),
    "601_lobby_login": (
        "00 00 00 27 00 00 00 27 00 00 02 59 01 00 00 00 62 6F 62 00 70 77 00 00 00 00 10 "
        "00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F",
        601, ["bob", "pw", bytes(range(16))], True),
    "601_gameport_login": (
        "00 00 00 18 00 00 00 18 00 00 02 59 01 00 00 00 62 6F 62 00 70 77 00 00 00 00 01 00",
        601, ["bob", "pw", b"\0"], True),
    "302_success": (
        "00 00 00 18 00 00 00 18 00 00 01 2E 01 00 00 00 00 00 00 00 4B 45 59 00 00 00 00 00",
        302, [0, "KEY", 0], True),
    "302_redirect": (
        "00 00 00 1E 00 00 00 1E 00 00 01 2E 01 00 00 00 FF FF FF FA 31 32 37 2E 30 2E 30 2E 31 00 "
        "00 00 1B 59",
        302, [-6, "127.0.0.1", 7001], True),
    "704_received": (
        "00 00 00 1D 00 00 00 1D 00 00 02 C0 01 00 00 00 00 00 00 03 00 00 00 00 00 00 00 05 "
        "68 65 6C 6C 6F",
        704, [3, 0, b"hello"], True),
    "bundle_two_207": (
        "00 00 00 28 00 00 00 28 00 00 00 01 01 00 00 00 00 00 00 18 "
        "00 00 00 0C 00 00 00 CF 01 00 00 00 00 00 00 0C 00 00 00 CF 01 00 00 00",
        1, [bytes.fromhex("0000000C000000CF01000000" * 2)], True),
    "301_version_4": ("00 00 00 10 00 00 00 10 00 00 01 2D 01 00 00 00 40 80 00 00", 301, [4.0], True),
    "103_endpoints": (
        "00 00 00 1F 00 00 00 1F 00 00 00 67 01 00 00 00 00 31 32 37 2E 30 2E 30 2E 31 00 "
        "00 00 1B 5B 00 00 1B 5C",
        103, ["", "127.0.0.1", 7003, 7004], True),
    "102_udp_probe": (
        "00 00 00 1E 00 00 00 66 01 00 00 00 62 6F 62 00 31 32 37 2E 30 2E 30 2E 31 00 00 00 9C 40",
        102, ["bob", "127.0.0.1", 40000], False),
}


def builtin_bytes(name):
    return bytes.fromhex(BUILTIN[name][0].replace(" ", ""))


def fixture_path():
    here = os.path.dirname(os.path.abspath(__file__))
    root = os.environ.get("TROMBLE_SOURCE_DIR") or os.path.dirname(os.path.dirname(here))
    return os.path.join(root, "tests", "fixtures", "golden_frames.txt")


_LINE = re.compile(r"^\s*([A-Za-z0-9_.\-]+)\s*[:=]?\s*([0-9A-Fa-f ]+)\s*$")


def _unpercent(text):
    out = bytearray()
    i = 0
    while i < len(text):
        if text[i] == "%" and i + 3 <= len(text):
            out.append(int(text[i + 1:i + 3], 16))
            i += 3
        else:
            out.append(ord(text[i]))
            i += 1
    return out.decode("latin-1")


def _parse_field(item):
    code, _, value = item.partition(":")
    code = code.lower()
    if code in ("d", "l", "i", "t", "c"):
        return "%" + code, int(value)
    if code in ("f", "lf"):
        return "%" + code, float(value)
    if code == "s":
        return "%s", _unpercent(value)
    if code == "b":
        return "%b", bytes.fromhex(value)
    raise ValueError("unknown field code " + code)


def parse_description(text):
    """(framed, id, [(code, value)]) from the part after "#", or None."""
    words = text.split()
    if len(words) < 2 or words[0] not in ("frame", "datagram"):
        return None
    return words[0] == "frame", int(words[1]), [_parse_field(w) for w in words[2:]]


def load_fixture(path=None):
    """[(name, bytes, description or None)] from the fixture file, or []."""
    path = path or fixture_path()
    if not os.path.exists(path):
        return []
    out = []
    with open(path, encoding="ascii", errors="replace") as f:
        for line in f:
            if line.lstrip().startswith("#"):
                continue
            body, _, comment = line.partition("#")
            body = body.strip()
            if not body:
                continue
            m = _LINE.match(body)
            if not m:
                continue
            hexpart = m.group(2).replace(" ", "")
            if len(hexpart) % 2:
                continue
            try:
                desc = parse_description(comment)
            except ValueError:
                desc = None
            out.append((m.group(1), bytes.fromhex(hexpart), desc))
    return out


def check_vector(data):
    """Re-encodes one framed vector (or datagram) and returns the problem, or None."""
    try:
        if len(data) >= 4 and int.from_bytes(data[:4], "big") == len(data) - 4:
            msg, rest = wire.decode_frame(data)
            framed = True
        else:
            msg, rest, framed = data, b"", False
        if rest:
            return "bytes after the frame"
        msg_id, flags, fields = wire.decode(msg)
        again = wire.encode(msg_id, fields, flags)
        if framed:
            again = wire.frame(again)
        if again != data:
            return "re-encoded bytes differ: " + again.hex()
    except wire.WireError as e:
        return str(e)
    return None


def check_all(fixture=None):
    """[(name, problem)] for every vector that fails; [] when all pass."""
    problems = []
    for name, (hexbytes, msg_id, fields, framed) in BUILTIN.items():
        data = bytes.fromhex(hexbytes.replace(" ", ""))
        try:
            enc = wire.encode(msg_id, fields)
            if framed:
                enc = wire.frame(enc)
            if enc != data:
                problems.append((name, "encodes to " + enc.hex()))
                continue
        except wire.WireError as e:
            problems.append((name, str(e)))
            continue
        p = check_vector(data)
        if p:
            problems.append((name, p))
    for name, data, desc in load_fixture(fixture):
        p = check_vector(data)
        if not p and desc:
            framed, msg_id, fields = desc
            codes = wire.parse_format(wire.FORMAT_OF.get(msg_id, ""))
            if [c for c, _ in fields] != codes:
                p = "fields %s do not match the format of %d" % ([c for c, _ in fields], msg_id)
            else:
                try:
                    enc = wire.encode(msg_id, [v for _, v in fields])
                    if framed:
                        enc = wire.frame(enc)
                    if enc != data:
                        p = "its fields encode to " + enc.hex()
                except wire.WireError as e:
                    p = str(e)
        if p:
            problems.append((name, p))
    return problems
