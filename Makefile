# The commands a new user needs: `make play` and `make test`. Every target first
# checks the Debian packages (scripts/setup.sh), then configures and builds.
SHELL := /bin/bash
JOBS ?= $(shell nproc)
ARGS ?=
# Extra CMake settings for every build folder, e.g. CMAKE_ARGS=-DPHONERUN_WERROR=ON (CI).
CMAKE_ARGS ?=
# A backstop for a test registered without its own time limit (every test has one).
CTEST_ARGS := --output-on-failure --timeout 300

BUILD := build
BUILD_RELEASE := build-release
BUILD_ASAN := build-asan
BUILD_FUZZ := build-fuzz
BUILD_WEB := build-web
WEB_PORT ?= 8080
# Debian's emscripten runs its tools with the system node, whose packaged modules
# live in /usr/share/nodejs.
WEB_ENV := NODE_PATH=/usr/share/nodejs
FUZZ_SECONDS ?= 60
FUZZ_RUNS ?= 20000

SANITIZER_ENV := \
  ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:abort_on_error=0:check_initialization_order=1:detect_stack_use_after_return=1 \
  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/lsan.supp:print_suppressions=0

.PHONY: all setup configure build play test golden bench asan-build asan fuzz-build fuzz fuzz-smoke web serve-web test-web clean

all: build

setup:
	@bash scripts/setup.sh

configure: setup
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_ARGS)

build: configure
	cmake --build $(BUILD) -j$(JOBS)

# The game opens on its home menu; tap PLAY to start level 1. On a machine with no
# display the autopilot plays the first levels headless instead and says how each
# went; ARGS given there run the game headless with them.
PLAY_LEVELS ?= 5
play: build
	@if $(BUILD)/bin/phonerun-tool display > $(BUILD)/.display-why; then \
	  $(BUILD)/bin/phonerun $(ARGS); \
	elif [ -n "$(strip $(ARGS))" ]; then \
	  args="$(ARGS)"; case " $$args " in *" --headless "*) ;; *) args="--headless $$args";; esac; \
	  echo "make play: $$(cat $(BUILD)/.display-why); the game runs headless: phonerun $$args"; \
	  ALSOFT_DRIVERS=null $(BUILD)/bin/phonerun $$args; \
	else \
	  echo "make play: $$(cat $(BUILD)/.display-why); the autopilot plays the first $(PLAY_LEVELS) levels headless"; \
	  ALSOFT_DRIVERS=null $(BUILD)/bin/phonerun-tool autoplay --level 1 --levels $(PLAY_LEVELS) --words; \
	fi

test: build
	ctest --test-dir $(BUILD) $(CTEST_ARGS) -j$(JOBS)

# Writes the golden pictures (tests/data/golden/) again from the current build, after a
# change that is meant to be seen; look at them before committing.
golden: build
	PHONERUN_GOLDEN_UPDATE=1 ctest --test-dir $(BUILD) -R GoldenImage --output-on-failure -j$(JOBS)

bench: setup
	cmake -S . -B $(BUILD_RELEASE) -G Ninja -DCMAKE_BUILD_TYPE=Release -DPHONERUN_TESTS=OFF
	cmake --build $(BUILD_RELEASE) -j$(JOBS) --target phonerun_bench
	mkdir -p $(BUILD)/bench
	$(BUILD_RELEASE)/bench/phonerun_bench --benchmark_out=$(BUILD)/bench/results.json --benchmark_out_format=json
	@echo "Benchmark results: $(BUILD)/bench/results.json"

asan-build: setup
	cmake -S . -B $(BUILD_ASAN) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPHONERUN_SANITIZE=ON -DPHONERUN_BENCH=OFF $(CMAKE_ARGS)
	cmake --build $(BUILD_ASAN) -j$(JOBS)

asan: asan-build
	$(SANITIZER_ENV) ctest --test-dir $(BUILD_ASAN) $(CTEST_ARGS) -j$(JOBS)

# The loaders under libFuzzer (clang, AddressSanitizer, UBSan): `make fuzz` runs each
# target for FUZZ_SECONDS; `make fuzz-smoke` gives each FUZZ_RUNS executions (CI).
fuzz-build: setup
	cmake -S . -B $(BUILD_FUZZ) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
	  -DPHONERUN_FUZZ=ON -DPHONERUN_TESTS=OFF -DPHONERUN_BENCH=OFF $(CMAKE_ARGS)
	cmake --build $(BUILD_FUZZ) -j$(JOBS) --target phonerun_fuzzers

fuzz: fuzz-build
	scripts/fuzz.sh time $(FUZZ_SECONDS)

fuzz-smoke: fuzz-build
	scripts/fuzz.sh runs $(FUZZ_RUNS)

# The game as a web page (WebAssembly, WebGL 2) in $(BUILD_WEB)/site. The first run
# installs emscripten and chromium and builds SDL2, Bullet and SQLite from Debian's
# source packages into $(BUILD_WEB)/deps, which later runs reuse.
web: setup
	bash scripts/setup-web.sh $(BUILD_WEB)/deps
	$(WEB_ENV) emcmake cmake -S . -B $(BUILD_WEB)/game -G Ninja -DCMAKE_BUILD_TYPE=Release \
	  -DPHONERUN_WEB_SYSROOT=$(CURDIR)/$(BUILD_WEB)/deps/sysroot
	$(WEB_ENV) cmake --build $(BUILD_WEB)/game -j$(JOBS) --target phonerun_site
	@echo "The page: $(BUILD_WEB)/game/site/index.html (make serve-web)"

# Serves the page on this machine only (http://127.0.0.1:$(WEB_PORT)/).
serve-web: web
	node scripts/web/serve.js $(BUILD_WEB)/game/site $(WEB_PORT)

# The page in headless chromium with a phone's screen: home, a run, a reload; then
# its analytics batches delivered to the local collector, by fetch and at page hide.
test-web: web
	node scripts/web/smoke.js $(BUILD_WEB)/game/site $(BUILD_WEB)/smoke
	node scripts/web/events.js $(BUILD_WEB)/game/site $(BUILD_WEB)/smoke

clean:
	rm -rf $(BUILD) $(BUILD_RELEASE) $(BUILD_ASAN) $(BUILD_FUZZ) $(BUILD_WEB)/game
