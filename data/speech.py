#!/usr/bin/env python3
"""Speech for the data set: lines spoken by espeak-ng and their lip-sync lists.

espeak-ng's library (Debian's libespeak-ng1, which the espeak-ng package brings) is
driven through ctypes in its synchronous mode: it hands back the samples (22050 Hz,
16-bit mono) and a phoneme event, with its time in milliseconds, for every phoneme it
speaks. Each phoneme gets one of the talking head's eight mouth cels; the lip-sync list
holds, for each stretch of one mouth shape, the clock tick (60 a second) at which the
stretch ends and its cel.

Used by generate.py; run alone it turns a list of phoneme events into a lip-sync list
(the tests' fixture):  speech.py lipsync EVENTS OUT
and prints a line's phoneme events in that form:  speech.py events VOICE TEXT
"""
import ctypes
import struct
import sys

RATE = 22050
TICKS_PER_SECOND = 60
SYNC_KIND_SHORT = 14

# Mouth cels of the talking head's loop 16.
MOUTH_CLOSED = 0   # m, b, p and silence
MOUTH_TEETH = 1    # most consonants: the jaw nearly shut, teeth showing
MOUTH_LIP = 2      # f, v: the lower lip under the teeth
MOUTH_WIDE = 3     # open vowels: a, aI, aU, V
MOUTH_MID = 4      # spread vowels: E, e, I, i, @, 3
MOUTH_ROUND = 5    # rounded vowels: O, o, oU, OI
MOUTH_SMALL = 6    # small rounded: u, U, w
MOUTH_TONGUE = 7   # T, D, S, Z, tS, dZ, r

# espeak-ng's phoneme names, by their first letters (longest match first).
_SHAPES = [
    ("tS", MOUTH_TONGUE), ("dZ", MOUTH_TONGUE),
    ("aI", MOUTH_WIDE), ("aU", MOUTH_WIDE), ("a", MOUTH_WIDE), ("A", MOUTH_WIDE),
    ("V", MOUTH_WIDE), ("&", MOUTH_WIDE),
    ("oU", MOUTH_ROUND), ("OI", MOUTH_ROUND), ("O", MOUTH_ROUND), ("o", MOUTH_ROUND),
    ("0", MOUTH_ROUND),
    ("u", MOUTH_SMALL), ("U", MOUTH_SMALL), ("w", MOUTH_SMALL),
    ("E", MOUTH_MID), ("e", MOUTH_MID), ("I", MOUTH_MID), ("i", MOUTH_MID),
    ("@", MOUTH_MID), ("3", MOUTH_MID),
    ("m", MOUTH_CLOSED), ("b", MOUTH_CLOSED), ("p", MOUTH_CLOSED), ("_", MOUTH_CLOSED),
    ("f", MOUTH_LIP), ("v", MOUTH_LIP),
    ("T", MOUTH_TONGUE), ("D", MOUTH_TONGUE), ("S", MOUTH_TONGUE), ("Z", MOUTH_TONGUE),
    ("r", MOUTH_TONGUE),
]


def mouth_for(phoneme):
    """The mouth cel of an espeak-ng phoneme name (stress marks ignored)."""
    name = phoneme.lstrip("'%,=")
    for prefix, cel in _SHAPES:
        if name.startswith(prefix):
            return cel
    return MOUTH_TEETH if name else MOUTH_CLOSED


def ticks(ms):
    return ms * TICKS_PER_SECOND // 1000


def lipsync_records(events, total_ms):
    """Records {end tick, cel} for phoneme events [(ms, phoneme)] of a recording of
    total_ms: each phoneme's shape lasts until the next event (the last one until the
    end); stretches of one shape are merged, stretches shorter than a tick dropped."""
    stretches = []
    if not events or events[0][0] > 0:
        stretches.append((0, events[0][0] if events else total_ms, MOUTH_CLOSED))
    for i, (ms, phoneme) in enumerate(events):
        end = events[i + 1][0] if i + 1 < len(events) else total_ms
        stretches.append((ms, max(ms, end), mouth_for(phoneme)))
    records = []
    for start, end, cel in stretches:
        start_tick, end_tick = ticks(start), min(ticks(end), 32767)
        if end_tick <= start_tick:
            continue
        if records and records[-1][1] == cel:
            records[-1] = (end_tick, cel)
        else:
            records.append((end_tick, cel))
    return records


def lipsync_bytes(records):
    """A kind-14 lip-sync list with its ending record (-1, closed mouth)."""
    out = struct.pack("<h", SYNC_KIND_SHORT)
    for end_tick, cel in records:
        out += struct.pack("<hh", end_tick, cel)
    return out + struct.pack("<hh", -1, MOUTH_CLOSED)


# ---------------------------------------------------------------------------------------
# espeak-ng

class _EventId(ctypes.Union):
    _fields_ = [("number", ctypes.c_int), ("name", ctypes.c_char_p),
                ("string", ctypes.c_char * 8)]


class _Event(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("unique_identifier", ctypes.c_uint),
                ("text_position", ctypes.c_int), ("length", ctypes.c_int),
                ("audio_position", ctypes.c_int), ("sample", ctypes.c_int),
                ("user_data", ctypes.c_void_p), ("id", _EventId)]


_CALLBACK = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.POINTER(ctypes.c_short), ctypes.c_int,
                             ctypes.POINTER(_Event))
_EVENT_END_OF_LIST = 0
_EVENT_PHONEME = 7
_OUTPUT_SYNCHRONOUS = 2
_INITIALIZE_PHONEME_EVENTS = 0x0001
_CHARS_UTF8 = 1
_PARAMETER_RATE = 1
_PARAMETER_PITCH = 3


class Speaker:
    """One espeak-ng engine for the whole build (it keeps state between lines, so
    lines are always spoken in manifest order)."""

    def __init__(self):
        try:
            self._lib = ctypes.CDLL("libespeak-ng.so.1")
        except OSError as e:
            raise RuntimeError("espeak-ng's library is missing (Debian package espeak-ng): %s" % e)
        rate = self._lib.espeak_Initialize(_OUTPUT_SYNCHRONOUS, 0, None,
                                           _INITIALIZE_PHONEME_EVENTS)
        if rate != RATE:
            raise RuntimeError("espeak-ng speaks at %d Hz, not %d" % (rate, RATE))
        self._samples = []
        self._events = []
        self._callback = _CALLBACK(self._collect)  # kept alive as long as the engine
        self._lib.espeak_SetSynthCallback(self._callback)

    def _collect(self, wav, count, events):
        if wav and count > 0:
            self._samples.extend(wav[:count])
        i = 0
        while events[i].type != _EVENT_END_OF_LIST:
            if events[i].type == _EVENT_PHONEME:
                self._events.append((events[i].audio_position,
                                     events[i].id.string.decode("utf-8", "replace")))
            i += 1
        return 0

    def speak(self, text, voice="en-us", words_per_minute=160, pitch=50):
        """(samples, phoneme events [(ms, name)]) of the text."""
        if self._lib.espeak_SetVoiceByName(voice.encode()) != 0:
            raise RuntimeError("espeak-ng has no voice " + voice)
        self._lib.espeak_SetParameter(_PARAMETER_RATE, words_per_minute, 0)
        self._lib.espeak_SetParameter(_PARAMETER_PITCH, pitch, 0)
        self._samples, self._events = [], []
        data = text.encode("utf-8")
        self._lib.espeak_Synth(data, len(data) + 1, 0, 1, 0, _CHARS_UTF8, None, None)
        self._lib.espeak_Synchronize()
        return self._samples, self._events


def parse_voice(spec):
    """"en-us", or "en-us+pitch=30+rate=150" with a pitch and a speed."""
    parts = spec.split("+")
    options = {"voice": parts[0], "pitch": 50, "rate": 160}
    for part in parts[1:]:
        key, _, value = part.partition("=")
        if key not in ("pitch", "rate") or not value.isdigit():
            raise ValueError("bad voice option " + part)
        options[key] = int(value)
    return options


def main(argv):
    if len(argv) == 4 and argv[1] == "lipsync":
        events, total_ms = [], None
        with open(argv[2], encoding="utf-8") as f:
            for line in f:
                line = line.strip()
                if line.startswith("# total_ms "):
                    total_ms = int(line.split()[2])
                elif line and not line.startswith("#"):
                    ms, name = line.split(None, 1)
                    events.append((int(ms), name))
        if total_ms is None:
            sys.exit("speech.py: %s has no total_ms line" % argv[2])
        with open(argv[3], "wb") as f:
            f.write(lipsync_bytes(lipsync_records(events, total_ms)))
        return 0
    if len(argv) >= 4 and argv[1] == "events":
        options = parse_voice(argv[2])
        samples, events = Speaker().speak(" ".join(argv[3:]), options["voice"],
                                          options["rate"], options["pitch"])
        print("# total_ms %d" % (len(samples) * 1000 // RATE))
        for ms, name in events:
            print("%d %s" % (ms, name))
        return 0
    sys.stderr.write(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
