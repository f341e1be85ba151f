# make run  - install what is missing, build the release program and its data, start the game
# make testroom - the same, then the engine test room
# make test - install what is missing, build the sanitizer configuration, run every test

JOBS ?= $(shell nproc)

.PHONY: all deps build run testroom test fuzz bench clean

all: build

deps:
	@bash scripts/deps.sh

build: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)

# The build makes the data archives (target `data`) into build/release/data.
run: build
	TROMBLE_DATA=$(CURDIR)/build/release/data ./build/release/engine/tromble

# The engine test room, started as the game is (checks, settings, archives).
testroom: build
	TROMBLE_DATA=$(CURDIR)/build/release/data ./build/release/tools/testroom/tromble_testroom

test: deps
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan

fuzz: deps
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)

bench: build
	@for b in build/release/bench/*/bench_*; do [ -x "$$b" ] && echo "== $$b" && "$$b"; done

clean:
	rm -rf build
