# `make run` installs what is missing, builds and stages the game alone (build/game/) and starts it.
# `make test` installs what is missing, builds everything (plain, sanitizers, fuzzers) and runs
# every test, with GL tests failing rather than skipping when there is no display.
# `make balance` plays every map with the balancing tool, sets the targets and writes
# assets/maps/BALANCE.md.
BUILD      ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
JOBS       ?= $(shell nproc)
FUZZ_SECONDS ?= 30
# Mesa's driver leaks a little from a module it unloads at exit, where no suppression can
# name it; leak checking is on only where asked (make test-asan ASAN_LEAKS=1).
ASAN_LEAKS ?= 0
XVFB = xvfb-run -a -s "-screen 0 1280x1024x24"
# Read by the tests' GL context: a test that could not open its window fails instead of skipping.
REQUIRE_DISPLAY = VORNIK_REQUIRE_DISPLAY=1

# How long `make soak` plays the sanitizer-built game; the soak in `make test` plays about 2 minutes.
SOAK_SECONDS ?= 600

# The end-to-end tests drive the real game by the clock of a shared machine; a test that
# fails is run once more, and both runs are printed. CTEST_RETRY= turns this off.
CTEST_RETRY ?= --repeat until-pass:2

.PHONY: all deps build run test test-plain test-asan test-fuzz balance soak clean

all: build

deps:
	@bash scripts/install-deps.sh

# The game, its packer and its staged content; not the tests, tools, fuzzers or benchmarks.
build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS) --target vornik

run: build
	cd $(BUILD)/game && ./vornik

test: deps
	$(MAKE) test-plain
	$(MAKE) test-asan
	$(MAKE) test-fuzz

test-plain:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)
	$(REQUIRE_DISPLAY) $(XVFB) ctest --test-dir $(BUILD) -j $(JOBS) --output-on-failure $(CTEST_RETRY)

# The replay test compares this build's scripted matches with the plain build's replay tool.
test-asan:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS) --target vornik_match_replay
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DVORNIK_SANITIZE=ON
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=$(ASAN_LEAKS):abort_on_error=0 LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 $(REQUIRE_DISPLAY) VORNIK_PLAIN_BUILD=$(CURDIR)/$(BUILD) \
	$(XVFB) ctest --test-dir $(ASAN_BUILD) -j $(JOBS) --output-on-failure $(CTEST_RETRY)

# The sanitizer-built game played for SOAK_SECONDS on an X server of its own; prints its figures.
soak: deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DVORNIK_SANITIZE=ON
	cmake --build $(ASAN_BUILD) -j $(JOBS) --target test_e2e_soak
	ASAN_OPTIONS=detect_leaks=$(ASAN_LEAKS):abort_on_error=0 LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 VORNIK_SOAK_SECONDS=$(SOAK_SECONDS) \
	$(ASAN_BUILD)/tests/e2e_soak/test_e2e_soak

# binutils' archiver, which every machine with the list has: CMake would take llvm-ar where an
# unlisted llvm happens to be installed, and the build would differ from a fresh machine's.
test-fuzz:
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORNIK_FUZZ=ON -DVORNIK_TESTS=OFF \
	  -DCMAKE_AR=/usr/bin/ar -DCMAKE_RANLIB=/usr/bin/ranlib
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	bash scripts/check-packages.sh $(FUZZ_BUILD)
	FUZZ_BUILD=$(FUZZ_BUILD) FUZZ_SECONDS=$(FUZZ_SECONDS) bash scripts/run-fuzzers.sh

balance: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) --target vornik_balance vornik_content -j $(JOBS)
	python3 assets/maps/tune_maps.py --tool $(BUILD)/tools/balance/vornik_balance --runs $(BUILD)/balance-runs.tsv

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
