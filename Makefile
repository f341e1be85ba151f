# make run  - install what is missing, build the release program and its data, start the game
# make testroom - the same, then the engine test room
# make test - install what is missing, build the sanitizer configuration and run every
#             test; then build the release configuration (what players run) and run each
#             benchmark once, briefly; then build the fuzz targets (compile only)
# make bench - every benchmark of the release build, in full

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
	cmake --preset release
	cmake --build --preset release -j $(JOBS)
	bash scripts/bench.sh --short build/release
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)

fuzz: deps
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)

bench: build
	bash scripts/bench.sh build/release

clean:
	rm -rf build
