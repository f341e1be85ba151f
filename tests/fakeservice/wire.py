"""The service's wire format, encoded and decoded independently of the client.

A TCP frame is a 4-byte big-endian length N (0..65535) followed by exactly one
message; a UDP datagram is one message with no prefix. A message is a 12-byte header
(total length, id, flags; big-endian 32-bit words) followed by the fields of the
id's format, back to back, with no padding.

Field codes (matched ignoring case, in this order):
  %d  2 bytes  16-bit integer          %t  4 bytes  32-bit integer
  %i  4 bytes  32-bit integer          %c  1 byte
  %f  4 bytes  IEEE single             %s  text + NUL
  %lf 8 bytes  IEEE double             %b  32-bit count + bytes
  %l  2 bytes  16-bit integer
"""

import struct

FLAGS_SENT = 0x01000000
HEADER_SIZE = 12
MAX_FRAME = 65535

# (id, format) for all 133 message ids, in table order.
FORMATS = [
    (1, '%b'),
    (2, '%s %b'),
    (101, '%s %i'),
    (102, '%s %s %i'),
    (103, '%s %s %i %i'),
    (104, '%s'),
    (105, '%s'),
    (106, '%s'),
    (107, ''),
    (108, '%s %i %i'),
    (109, '%s %s %c %s %s'),
    (110, '%s %i'),
    (111, '%s %s %c %s %s %s %i'),
    (201, '%s'),
    (202, '%s'),
    (203, '%i'),
    (204, '%i'),
    (205, '%s %s %i'),
    (206, '%s'),
    (207, ''),
    (208, '%s %s %i'),
    (209, '%i %i %s %s %s %s %i %i %i %i %i %i %i %i %i %i %i %i %i %i %i'),
    (301, '%f'),
    (302, '%i %s %i'),
    (303, '%i'),
    (304, '%i'),
    (305, '%i'),
    (306, '%s %s %i %i %i %i %c %s %s %s %i'),
    (307, '%s %s %i'),
    (308, '%i'),
    (309, '%s'),
    (310, '%i %i'),
    (311, '%i %s'),
    (312, '%i %i'),
    (313, '%i'),
    (314, '%s %s %s %s %s %s %s %s %s %s %s %l %l %i %c %c %c %c %c %c'),
    (315, '%i %s'),
    (316, '%s %s %s %s %l %l %c %c %c %c %c %c'),
    (317, ''),
    (318, '%i %i %b '),
    (319, '%i %i'),
    (401, '%i %i %i %i %i %i %i %i %i %i %i %i %i %i'),
    (402, '%i %i'),
    (403, '%s %i %i %i %i %s %i'),
    (404, '%i %s %i'),
    (405, '%s'),
    (406, '%s'),
    (407, '%s %i %i %s'),
    (408, '%i %s'),
    (409, '%s %i %i %s'),
    (410, '%i'),
    (411, '%s %i %i %s'),
    (412, '%s %i %i %s'),
    (413, '%i'),
    (414, '%i %s %b'),
    (415, '%s %i %i'),
    (416, '%s %s'),
    (417, '%i'),
    (418, '%s %i %s'),
    (419, '%s %i %i %s'),
    (420, '%s %i %i %s'),
    (421, '%s %s %s %i'),
    (422, '%s %s %s %i'),
    (423, '%s %i'),
    (424, '%i %i'),
    (501, ''),
    (502, '%i'),
    (503, ''),
    (504, ''),
    (505, '%b'),
    (506, ''),
    (507, '%d %b'),
    (508, '%c'),
    (601, '%s %s %b'),
    (602, '%i'),
    (603, '%s %s %s %i %c %s'),
    (604, ''),
    (605, '%s %i %i %i %i %i %i'),
    (606, '%s %i %i %s'),
    (607, '%s %i'),
    (608, '%s %s %i %i'),
    (609, '%s %i'),
    (610, '%s %i %s'),
    (611, '%s %i'),
    (612, '%s'),
    (613, '%l'),
    (614, ''),
    (615, ''),
    (616, '%s %s'),
    (617, ''),
    (618, '%i'),
    (619, ''),
    (620, '%s %s %s %s %s %s %s %s %s %s %s %s %l %l %i %c %c %c %c %c %c %b'),
    (621, '%s %s'),
    (622, '%s %s %s %s %s %s %s %s %s %s %s %s %s %s %l %l %i %c %c %c %c %c %c'),
    (623, '%s'),
    (624, '%s %s'),
    (625, '%b'),
    (626, '%s %s'),
    (627, '%s %i %i'),
    (628, '%s %i'),
    (629, '%s %i %i'),
    (630, '%s %i %i %s'),
    (631, '%s %s'),
    (632, '%s'),
    (633, '%s'),
    (634, '%s'),
    (635, '%s %d %d'),
    (636, '%s %b %d'),
    (637, '%i %s %s %d'),
    (638, '%i %s %s %b %d'),
    (701, '%s %s'),
    (702, '%s %s %s'),
    (703, '%b'),
    (704, '%i %i %b'),
    (705, '%s %s %s'),
    (801, '%s'),
    (802, '%s %s'),
    (803, '%i %s %s'),
    (804, '%s'),
    (805, '%s %i'),
    (901, '%s %i'),
    (902, ''),
    (903, '%s %i'),
    (904, '%i'),
    (905, '%b'),
    (906, ''),
    (907, '%i %i %l'),
    (951, '%s %i'),
    (952, ''),
    (953, '%i'),
    (954, '%i'),
    (955, '%i'),
]
FORMAT_OF = dict(FORMATS)

_CODES = ["%d", "%i", "%f", "%lf", "%l", "%t", "%c", "%s", "%b"]


class WireError(ValueError):
    """A message or frame that breaks the wire rules."""


def parse_format(text):
    """The list of codes of a format string ("" fields for an empty format).

    A token that is not a code ends the list (a trailing blank gives an empty token,
    so every real field before it is kept)."""
    codes = []
    for token in text.split(" ") if text else []:
        low = token.lower()
        if low not in _CODES:
            break
        codes.append(low)
    return codes


def _enc_int16(value):
    return _H.pack(value & 0xFFFF)


def _enc_int32(value):
    return _I.pack(value & 0xFFFFFFFF)


def _enc_char(value):
    if isinstance(value, (bytes, bytearray)):
        value = value[0]
    return bytes((value & 0xFF,))


def _enc_text(value):
    raw = value.encode("latin-1") if isinstance(value, str) else bytes(value)
    if b"\0" in raw:
        raise WireError("text holds a NUL")
    return raw + b"\0"


def _enc_blob(value):
    raw = bytes(value)
    return _I.pack(len(raw)) + raw


_H = struct.Struct(">H")
_I = struct.Struct(">I")
_SIGNED = struct.Struct(">i")
_F = struct.Struct(">f")
_D = struct.Struct(">d")
_HEADER = struct.Struct(">IiI")
_HEADER_OUT = struct.Struct(">III")
_ENCODERS = {
    "%d": _enc_int16, "%l": _enc_int16, "%i": _enc_int32, "%t": _enc_int32,
    "%f": _F.pack, "%lf": _D.pack, "%c": _enc_char, "%s": _enc_text, "%b": _enc_blob,
}
# Every id's codes, parsed once.
CODES_OF = {msg_id: parse_format(fmt) for msg_id, fmt in FORMATS}


def _enc_field(code, value):
    enc = _ENCODERS.get(code)
    if enc is None:
        raise WireError("unknown code " + code)
    return enc(value)


def encode(msg_id, fields, flags=FLAGS_SENT):
    """The bytes of one message (no frame prefix)."""
    codes = CODES_OF.get(msg_id)
    if codes is None:
        raise WireError("unknown id %d" % msg_id)
    if len(codes) != len(fields):
        raise WireError("id %d takes %d fields, got %d" % (msg_id, len(codes), len(fields)))
    body = b"".join([_ENCODERS[c](v) for c, v in zip(codes, fields)])
    total = HEADER_SIZE + len(body)
    if total > MAX_FRAME:
        raise WireError("message of %d bytes" % total)
    return _HEADER_OUT.pack(total, msg_id, flags) + body


def frame(message):
    """A TCP frame around one message."""
    if len(message) > MAX_FRAME:
        raise WireError("frame of %d bytes" % len(message))
    return _I.pack(len(message)) + message


def encode_frame(msg_id, fields, flags=FLAGS_SENT):
    return frame(encode(msg_id, fields, flags))


_GAME_FRAME = struct.Struct(">IIIIIII")


def game_frame(sender, second, data):
    """The TCP frame of a game message passed on (704 {sender, second, data}): the same
    bytes as encode_frame(704, [sender, second, data]), made in one step for the
    relay."""
    total = HEADER_SIZE + 12 + len(data)
    if total > MAX_FRAME:
        raise WireError("message of %d bytes" % total)
    return _GAME_FRAME.pack(total, total, 704, FLAGS_SENT, sender & 0xFFFFFFFF,
                            second & 0xFFFFFFFF, len(data)) + data


# The fixed-size codes: (size, reader).
_FIXED = {
    "%d": (2, _H.unpack_from), "%l": (2, _H.unpack_from),
    "%i": (4, _SIGNED.unpack_from), "%t": (4, _SIGNED.unpack_from),
    "%f": (4, _F.unpack_from), "%lf": (8, _D.unpack_from),
}


def decode(data):
    """(id, flags, fields) of one whole message; raises WireError when malformed."""
    if len(data) < HEADER_SIZE:
        raise WireError("short header")
    total, msg_id, flags = _HEADER.unpack_from(data)
    if total < HEADER_SIZE or total > len(data) or total > MAX_FRAME:
        raise WireError("total length %d" % total)
    if (flags >> 24) not in (0x01, 0x09):
        raise WireError("flags %08x" % flags)
    codes = CODES_OF.get(msg_id)
    if codes is None:
        raise WireError("unknown id %d" % msg_id)
    pos = HEADER_SIZE
    fields = []
    for code in codes:
        fixed = _FIXED.get(code)
        if fixed is not None:
            size, read = fixed
            if pos + size > total:
                raise WireError("field runs past the message")
            fields.append(read(data, pos)[0])
            pos += size
        elif code == "%c":
            if pos + 1 > total:
                raise WireError("field runs past the message")
            fields.append(data[pos])
            pos += 1
        elif code == "%s":
            end = data.find(b"\0", pos, total)
            if end < 0:
                raise WireError("text without NUL")
            fields.append(data[pos:end].decode("latin-1"))
            pos = end + 1
        else:  # %b
            if pos + 4 > total:
                raise WireError("field runs past the message")
            (n,) = _I.unpack_from(data, pos)
            pos += 4
            if pos + n > total:
                raise WireError("field runs past the message")
            fields.append(bytes(data[pos:pos + n]))
            pos += n
    return msg_id, flags, fields


_GAME_HEAD = struct.Struct(">IIiII")     # frame length, total, id, flags, 703's data length
_POINT_HEAD = struct.Struct(">IIiIiiI")  # frame length, total, id, flags, to, second, length


def decode_game_frame(chunk):
    """(id, to, data) of bytes that are one whole frame holding a well-formed game
    message, 703 {data} (to 0) or 704 {to, second, data}, its length the frame's;
    None for anything else (which the frame reader and decode() then take)."""
    size = len(chunk)
    if size < 20:
        return None
    n, total, msg_id, flags, k = _GAME_HEAD.unpack_from(chunk)
    if n + 4 != size or total != n or (flags >> 24) not in (0x01, 0x09):
        return None
    if msg_id == 703:
        return (703, 0, chunk[20:20 + k]) if 16 + k <= total else None
    if msg_id == 704 and total >= 24:
        _, _, _, _, to, _, k = _POINT_HEAD.unpack_from(chunk)
        return (704, to, chunk[28:28 + k]) if 24 + k <= total else None
    return None


def decode_frame(data):
    """(message bytes, rest) of the first frame in data; raises WireError."""
    if len(data) < 4:
        raise WireError("short frame prefix")
    (n,) = struct.unpack(">I", data[:4])
    if n > MAX_FRAME:
        raise WireError("frame length %d" % n)
    if len(data) < 4 + n:
        raise WireError("frame cut short")
    return data[4:4 + n], data[4 + n:]


def bundle(messages):
    """A bundle (id 1) holding whole messages back to back."""
    return encode(1, [b"".join(messages)])


class FrameReader:
    """Splits a byte stream into frames; skips empty frames."""

    def __init__(self):
        self.buf = b""

    def feed(self, data):
        if not self.buf and len(data) > 4:
            # The common case: the bytes are one whole frame.
            (n,) = _I.unpack_from(data)
            if len(data) == 4 + n and n <= MAX_FRAME:
                return [data[4:]]
        self.buf += data
        out = []
        while len(self.buf) >= 4:
            (n,) = struct.unpack(">I", self.buf[:4])
            if n > MAX_FRAME:
                raise WireError("frame length %d" % n)
            if len(self.buf) < 4 + n:
                break
            msg = self.buf[4:4 + n]
            self.buf = self.buf[4 + n:]
            if n:
                out.append(msg)
        return out
