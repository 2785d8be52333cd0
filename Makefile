# make test : install what is missing, build, run every test
# make play : install what is missing, build, play the game in a window (headless with the bot without a display)
# make fuzz : build the fuzz preset and run each fuzz target for FUZZ_SECONDS (crashes in build/fuzz/crashes)
# make web  : install what is missing, build the game for the browser in build/web (emscripten)
# make web-test : the browser build played and checked in headless Chromium against the desktop build
PRESET ?= default
JOBS ?= $(shell nproc)
WERROR ?= $(if $(AISLE_WERROR),ON,OFF)
FUZZ_SECONDS ?= 60

.PHONY: all deps configure build test play bench fuzz web web-test clean

all: build

deps:
	@scripts/install-deps.sh

configure: deps
	cmake --preset $(PRESET) -DAISLE_WERROR=$(WERROR)

build: configure
	cmake --build --preset $(PRESET) -j $(JOBS)

test: build
	ctest --preset $(PRESET) -j $(JOBS)

# Playing needs only the program and its window plugin, not the tests or the benchmarks.
play: configure
	cmake --build --preset $(PRESET) -j $(JOBS) --target aisle
	build/$(PRESET)/aisle play $(PLAY_ARGS)

bench: build
	build/$(PRESET)/aisle_bench --benchmark_out=build/$(PRESET)/bench.json --benchmark_out_format=json

fuzz: deps
	cmake --preset fuzz -DAISLE_WERROR=$(WERROR)
	cmake --build --preset fuzz -j $(JOBS)
	scripts/fuzz.sh $(FUZZ_SECONDS)

# Debian's emscripten runs its JavaScript tools with the Node.js modules Debian installs.
web: export NODE_PATH := /usr/share/nodejs
web:
	@scripts/web-deps.sh
	emcmake cmake -S . -B build/web -G Ninja -DCMAKE_BUILD_TYPE=Release -DAISLE_WERROR=$(WERROR)
	cmake --build build/web -j $(JOBS)

web-test: web build
	scripts/web-test.py --web build/web --native build/$(PRESET)/aisle

clean:
	rm -rf build
