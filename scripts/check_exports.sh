#!/usr/bin/env bash
# The host library exports its API and nothing else: every symbol it defines for other
# libraries lies in namespace host (or is the type information or virtual table of one
# of its classes). Fails with the symbols that do not.
# Usage: check_exports.sh <libhost.so>
set -uo pipefail
lib=$1
symbols=$(nm -D --defined-only -C "$lib" | cut -d' ' -f3-) || exit 2
others=$(echo "$symbols" | grep -v -E '^(host::|typeinfo for host::|typeinfo name for host::|vtable for host::|VTT for host::|(non-)?virtual thunk to host::)')
if [ -n "$others" ]; then
    echo "$others"
    echo "$(echo "$others" | wc -l) symbol(s) of $lib are not the host's API"
    exit 1
fi
echo "$(echo "$symbols" | wc -l) symbols, all the host's API"
