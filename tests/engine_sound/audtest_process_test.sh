#!/bin/bash
# Runs the game program's converter test on format blocks that the packer wrote: an IMA
# ADPCM format block makes it write "ADPCM CODEX Found." (no line end) into the output and
# exit with 0; a PCM format block leaves no output and also exits with 0.
# Usage: audtest_process_test.sh <tromble> <trompack>
set -u
exe=$1
pack=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export XDG_RUNTIME_DIR=$tmp/run XDG_CONFIG_HOME=$tmp/config XDG_DATA_HOME=$tmp/datahome
export XDG_STATE_HOME=$tmp/state XDG_CACHE_HOME=$tmp/cache TROMBLE_DATA=$tmp/data
mkdir -p "$XDG_RUNTIME_DIR" "$TROMBLE_DATA" "$tmp/work"
chmod 700 "$XDG_RUNTIME_DIR"

fail() { echo "FAIL: $*"; exit 1; }

# A second of a 440 Hz tone, 16-bit mono PCM at 22050 Hz.
python3 - "$tmp/tone.wav" <<'PY' || fail "cannot write the tone"
import math, struct, sys
rate, n = 22050, 22050
data = b"".join(struct.pack("<h", int(20000 * math.sin(2 * math.pi * 440 * i / rate))) for i in range(n))
fmt = struct.pack("<HHIIHH", 1, 1, rate, rate * 2, 2, 16)
body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(data)) + data
open(sys.argv[1], "wb").write(b"RIFF" + struct.pack("<I", len(body)) + body)
PY

# The converter test's input: the "fmt " chunk of a packed wave as a 4-byte little-endian
# length and the block, followed by the wave's sample data.
make_input() {
    python3 - "$1" "$2" <<'PY' || fail "cannot read the packed wave $1"
import struct, sys
wave = open(sys.argv[1], "rb").read()
assert wave[:4] == b"RIFF" and wave[8:12] == b"WAVE"
at, chunks = 12, {}
while at + 8 <= len(wave):
    cid, size = wave[at:at + 4], struct.unpack("<I", wave[at + 4:at + 8])[0]
    chunks[cid] = wave[at + 8:at + 8 + size]
    at += 8 + size + (size & 1)
fmt = chunks[b"fmt "]
open(sys.argv[2], "wb").write(struct.pack("<I", len(fmt)) + fmt + chunks[b"data"])
PY
}

"$pack" wave "$tmp/tone.wav" "$tmp/tone_ima.WAV" --ima || fail "trompack wave --ima failed"
"$pack" wave "$tmp/tone.wav" "$tmp/tone_pcm.WAV" || fail "trompack wave failed"
make_input "$tmp/tone_ima.WAV" "$tmp/ima.in"
make_input "$tmp/tone_pcm.WAV" "$tmp/pcm.in"

(cd "$tmp/work" && "$exe" -audtest "$tmp/ima.in" "$tmp/ima.out")
rc=$?
[ "$rc" -eq 0 ] || fail "IMA ADPCM: exit code $rc"
[ -f "$tmp/ima.out" ] || fail "IMA ADPCM: no output"
[ "$(cat "$tmp/ima.out")" = "ADPCM CODEX Found." ] || fail "IMA ADPCM: output '$(cat "$tmp/ima.out")'"
[ "$(wc -c < "$tmp/ima.out")" -eq 18 ] || fail "IMA ADPCM: not exactly the 18 characters"

(cd "$tmp/work" && "$exe" -audtest "$tmp/pcm.in" "$tmp/pcm.out")
rc=$?
[ "$rc" -eq 0 ] || fail "PCM: exit code $rc"
[ ! -e "$tmp/pcm.out" ] || fail "PCM: wrote an output"
[ -z "$(ls -A "$tmp/work")" ] || fail "wrote into the starting folder"
[ ! -e "$XDG_CONFIG_HOME/tromble/tromble.ini" ] || fail "wrote the settings"
echo "ok: audtest"
