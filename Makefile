# make play : installs what is missing, builds, and starts the game in a window
# make test : installs what is missing, builds, and runs every test
# make maps : writes the map templates and pictures from assets/maps
# make fuzz : builds the fuzz targets with clang and runs each FUZZ_SECONDS (default 60)
# make fuzz-short : the same from the sanitized test build (CI runs it after test-sanitize)
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
# One compiler cache for every clone of the project on a machine: paths are
# taken relative to the clone, so a fresh clone (as CI makes) reuses the work.
export CCACHE_BASEDIR ?= $(CURDIR)
export CCACHE_NOHASHDIR ?= 1

.PHONY: all setup build play test test-sanitize fuzz fuzz-short bench maps format clean

all: build

setup:
	@tools/setup

build: setup
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

play: build
	$(BUILD)/keycard --data assets $(ARGS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The sanitized build is clang's, so it also makes the fuzz targets:
# FUZZ_SECONDS=N make fuzz-short then fuzzes each from it for N seconds.
SANITIZE_FLAGS = -DKEYCARD_SANITIZE=ON -DKEYCARD_BENCH=OFF -DKEYCARD_WERROR=ON
test-sanitize:
	@CC=clang CXX=clang++ $(MAKE) test BUILD=build-asan CMAKE_FLAGS="$(SANITIZE_FLAGS)"

fuzz-short: setup
	@CC=clang CXX=clang++ cmake -S . -B build-asan $(SANITIZE_FLAGS) >/dev/null
	@JOBS=$(JOBS) FUZZ_BUILD=build-asan FUZZ_CONFIGURED=1 tools/fuzz $(FUZZ_SECONDS)

FUZZ_SECONDS ?= 60
fuzz:
	@JOBS=$(JOBS) tools/fuzz $(FUZZ_SECONDS)

# After changing a map source under assets/maps: rebuild the map templates
# and pictures, then commit them with the sources.
maps: build
	$(BUILD)/mapgen assets

bench: build
	@for b in $(BUILD)/bench_*; do $$b; done

format:
	@find platform core player interaction audio monsters zones ui services app tests bench tools \
	  -name '*.h' -o -name '*.cpp' | xargs clang-format -i

clean:
	rm -rf $(BUILD) build-asan build-fuzz
