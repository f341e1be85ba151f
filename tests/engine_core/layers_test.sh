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

# plant <file> <header> <expected text of the finding, or "" for a pass>
plant() {
    local file=$1 header=$2 expected=$3
    rm -rf "$root"/*
    mkdir -p "$root/$(dirname "$file")"
    printf '#include <cstdint>\n#include "%s"\n' "$header" > "$root/$file"
    local out rc
    out=$(python3 "$check" "$root" 2>&1)
    rc=$?
    if [ -z "$expected" ]; then
        if [ $rc -ne 0 ]; then
            echo "FAIL: $file including $header should pass: $out"
            failures=$((failures + 1))
        fi
    elif [ $rc -ne 1 ] || ! grep -qF "$file:2: $expected" <<<"$out"; then
        echo "FAIL: $file including $header: exit $rc, wanted the finding '$expected':"
        echo "$out"
        failures=$((failures + 1))
    fi
}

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

if [ $failures -ne 0 ]; then
    echo "$failures planted include(s) judged wrongly"
    exit 1
fi
echo "every planted include judged as it should be"
