#!/bin/bash
# The include check (scripts/check_includes.py) against includes planted in a small
# tree: each one that points up the engine's layers, or from the engine into an area
# built on it, or from host/ into ours, must fail the check with its own finding; the
# includes that point down must pass.
#   layers_test.sh <check_includes.py>
set -u
check=$1
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
failures=0
files=()

# The cases: plant <file> <header> <expected text of the finding, or "" for a pass>.
# Every planted file goes into one tree (each under a name of its own), the check runs
# once over it, and each file's finding is looked up in what it said.
cases=()
plant() { cases+=("$1|$2|$3"); }

up='is above engine/'
plant engine/platform/window.cpp engine/scene/game.h "\"engine/scene/game.h\" $up""platform"
plant engine/platform/application.h engine/sound/soundmanager.h "\"engine/sound/soundmanager.h\" $up""platform"
plant engine/resources/volume.cpp engine/scene/list.h "\"engine/scene/list.h\" $up""resources"
plant engine/resources/resource.h engine/platform/application.h "\"engine/platform/application.h\" $up""resources"
plant engine/base/list.h engine/resources/resource.h "\"engine/resources/resource.h\" $up""base"
plant engine/sound/soundmanager.cpp engine/scene/script.h "\"engine/scene/script.h\" $up""sound"
plant engine/scene/game.cpp engine/widgets/dialog.h "\"engine/widgets/dialog.h\" $up""scene"
plant engine/widgets/dialog.cpp engine/main/program.h "\"engine/main/program.h\" $up""widgets"
plant engine/scene/game.cpp online/netmsg.h '"online/netmsg.h" builds on the engine'
plant engine/platform/cursors.cpp world/casino.h '"world/casino.h" builds on the engine'
plant engine/main/program.cpp world/casino.h '"world/casino.h" builds on the engine'
plant engine/base/object.h client/api/exports.h '"client/api/exports.h" builds on the engine'
plant engine/extra/thing.cpp engine/base/object.h "engine/extra has no place"
plant host/window.cpp engine/platform/event.h '"engine/platform/event.h" is above host/'

# Includes that point down, or sideways inside one folder, pass.
plant engine/widgets/dialog.cpp engine/scene/game.h ""
plant engine/scene/game.cpp engine/platform/appparts.h ""
plant engine/platform/bitmap.h engine/resources/resource.h ""
plant engine/resources/volume.h engine/base/object.h ""
plant engine/main/program.cpp engine/widgets/dialog.h ""
# The game program's entry is above every area.
plant engine/main/tromble_main.cpp world/casino.h ""
plant online/rooms.cpp engine/scene/netmsg.h ""
plant engine/sound/wave.cpp host/file.h ""

n=0
for c in "${cases[@]}"; do
    IFS='|' read -r file header expected <<<"$c"
    n=$((n + 1))
    # engine/platform/window.cpp -> engine/platform/window_7.cpp; the program's entry
    # keeps its name, by which the check knows it (it is planted once).
    planted=${file%.*}_$n.${file##*.}
    [ "$file" = engine/main/tromble_main.cpp ] && planted=$file
    mkdir -p "$root/$(dirname "$planted")"
    printf '#include <cstdint>\n#include "%s"\n' "$header" >"$root/$planted"
    files+=("$planted|$header|$expected")
done
out=$(python3 "$check" "$root" 2>&1)
rc=$?
expect_failure=0
for c in "${files[@]}"; do
    IFS='|' read -r planted header expected <<<"$c"
    if [ -z "$expected" ]; then
        if grep -qF "$planted:" <<<"$out"; then
            echo "FAIL: $planted including $header should pass: $(grep -F "$planted:" <<<"$out")"
            failures=$((failures + 1))
        fi
    else
        expect_failure=1
        if ! grep -qF "$planted:2: $expected" <<<"$out"; then
            echo "FAIL: $planted including $header: wanted the finding '$expected'"
            failures=$((failures + 1))
        fi
    fi
done
[ "$expect_failure" -eq 0 ] || [ "$rc" -eq 1 ] || { echo "FAIL: the check ended with $rc"; failures=$((failures + 1)); }
[ $failures -eq 0 ] || echo "$out"

if [ $failures -ne 0 ]; then
    echo "$failures planted include(s) judged wrongly"
    exit 1
fi
echo "every planted include judged as it should be"
