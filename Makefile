# make test : install what is missing, build, run every test
# make play : install what is missing, build, play the game in a window (headless with the bot without a display)
PRESET ?= default
JOBS ?= $(shell nproc)
WERROR ?= $(if $(AISLE_WERROR),ON,OFF)

.PHONY: all deps configure build test play bench clean

all: build

deps:
	@scripts/install-deps.sh

configure: deps
	cmake --preset $(PRESET) -DAISLE_WERROR=$(WERROR)

build: configure
	cmake --build --preset $(PRESET) -j $(JOBS)

test: build
	ctest --preset $(PRESET) -j $(JOBS)

play: build
	build/$(PRESET)/aisle play $(PLAY_ARGS)

bench: build
	build/$(PRESET)/aisle_bench --benchmark_out=build/$(PRESET)/bench.json --benchmark_out_format=json

clean:
	rm -rf build
