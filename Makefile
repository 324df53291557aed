# make play : installs what is missing, builds, and starts the game in a window
# make test : installs what is missing, builds, and runs every test
# make maps : writes the map templates and pictures from assets/maps
# make fuzz : builds the fuzz targets with clang and runs each FUZZ_SECONDS (default 60)
# make fuzz-short : the same from the sanitized test build (CI runs it after test-sanitize)
# make web : installs what is missing, builds the page for the browser into build-web/site
# make serve-web : builds the page and serves it on localhost (WEB_PORT, default 8000)
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
# One compiler cache for every clone of the project on a machine: paths are
# taken relative to the clone, so a fresh clone (as CI makes) reuses the work.
export CCACHE_BASEDIR ?= $(CURDIR)
export CCACHE_NOHASHDIR ?= 1

# The web build: WEB=off leaves it out of make test (its test then says it
# was skipped); the libraries' web builds are shared by every clone.
WEB ?= on
WEB_BUILD ?= build-web
WEB_PORT ?= 8000
WEB_JOBS ?= $(JOBS)

.PHONY: all setup build play test test-sanitize fuzz fuzz-short bench maps format clean web serve-web bench-web

all: build

setup:
	@tools/setup

build: setup
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

play: build
	$(BUILD)/keycard --data assets $(ARGS)

ifeq ($(WEB),off)
test: build
	cd $(BUILD) && KEYCARD_WEB=off ctest --output-on-failure -j $(JOBS)
else
test: build web
	cd $(BUILD) && KEYCARD_WEB_SITE=$(CURDIR)/$(WEB_BUILD)/site ctest --output-on-failure -j $(JOBS)
endif

# The sanitized build is clang's, so it also makes the fuzz targets:
# make fuzz-short then fuzzes each from it, FUZZ_RUNS inputs from a fixed seed
# (the same inputs on any machine) or, with FUZZ_RUNS empty, FUZZ_SECONDS.
FUZZ_RUNS ?= 12000
# The page is not what the sanitizers look at: its test runs in make test.
SANITIZE_FLAGS = -DKEYCARD_SANITIZE=ON -DKEYCARD_BENCH=OFF -DKEYCARD_WERROR=ON
test-sanitize:
	@CC=clang CXX=clang++ $(MAKE) test WEB=off BUILD=build-asan CMAKE_FLAGS="$(SANITIZE_FLAGS)"

fuzz-short: setup
	@CC=clang CXX=clang++ cmake -S . -B build-asan $(SANITIZE_FLAGS) >/dev/null
	@JOBS=$(JOBS) FUZZ_BUILD=build-asan FUZZ_CONFIGURED=1 FUZZ_RUNS=$(FUZZ_RUNS) tools/fuzz $(FUZZ_SECONDS)

# The sounds come from the desktop build's own tool, so it goes first.
web: build
	@tools/setup-web
	@libs=$$(JOBS=$(WEB_JOBS) tools/web-libs $(WEB_BUILD)/libs) && \
	  JOBS=$(JOBS) tools/web-env emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release \
	    -DKEYCARD_WEB_LIBS="$$libs" $(CMAKE_FLAGS) >/dev/null && \
	  JOBS=$(JOBS) tools/web-env cmake --build $(WEB_BUILD) -j $(JOBS)

serve-web: web
	node web/serve.mjs $(WEB_BUILD)/site $(WEB_PORT)

bench-web: web
	node bench/web/page_bench.mjs $(WEB_BUILD)/site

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
	rm -rf $(BUILD) build-asan build-fuzz $(WEB_BUILD)
