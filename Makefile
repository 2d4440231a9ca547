# Plain entry points: `make run` builds the engine and runs the worked example examples/fit,
# `make test` builds and runs every test (the normal build and the sanitizer build),
# `make bench` builds and runs the benchmarks, `make install PREFIX=P` builds the engine and
# installs it in P/bin with the guide and the examples in P/share/doc/marvexengine. Each
# installs missing Debian packages first.
#
# `make test` is the sum of four steps that can be run (and timed) on their own:
# build-test, test-normal (which also checks the floors of src/ with tools/checkfloors.py),
# build-asan (after build-test, whose test code it links), test-asan.

JOBS ?= $(shell nproc)
BUILD ?= build
ASAN_BUILD ?= build-asan
PREFIX ?= /usr/local

# ccache names the sources relative to the checkout and leaves the build folder out of its
# hash, so a fresh clone in another folder reuses the objects of an identical build.
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := 1

NORMAL_CONFIG := -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
ASAN_CONFIG := -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMARVEX_SANITIZE=ON -DMARVEX_BENCH=OFF

.PHONY: deps build build-test build-asan run install test test-normal test-asan bench clean

deps:
	@bash tools/install-deps.sh

# The engine and the tests, without the benchmarks.
build-test: deps
	cmake -S . -B $(BUILD) $(NORMAL_CONFIG) -DMARVEX_BENCH=OFF
	cmake --build $(BUILD) -j $(JOBS)

build: build-test

# The engine and the tests with the address and undefined-behaviour sanitizers. The test
# code is the normal build's (libmarvex_testcode.a): the sanitized library and engine under it.
build-asan: build-test
	cmake -S . -B $(ASAN_BUILD) $(ASAN_CONFIG) -DMARVEX_TEST_CODE=$(abspath $(BUILD))/libmarvex_testcode.a
	cmake --build $(ASAN_BUILD) -j $(JOBS)

# Only the engine, then the example deck of examples/fit in a scratch folder.
run: deps
	cmake -S . -B $(BUILD) $(NORMAL_CONFIG) -DMARVEX_BENCH=OFF
	cmake --build $(BUILD) -j $(JOBS) --target marvexengine
	@bash tools/run-example.sh $(BUILD)/marvexengine

# The engine alone, installed into PREFIX with the guide and the examples.
install: deps
	cmake -S . -B $(BUILD) $(NORMAL_CONFIG) -DMARVEX_BENCH=OFF
	cmake --build $(BUILD) -j $(JOBS) --target marvexengine
	cmake --install $(BUILD) --prefix $(PREFIX)

# The floors of src/ first (includes run only downward), then the suite.
test-normal: build-test
	python3 tools/checkfloors.py src
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-asan: build-asan
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

test: test-normal test-asan

# The normal build folder configured with the benchmarks; the next `make test` or `make run`
# leaves them out again without rebuilding the rest.
bench: deps
	cmake -S . -B $(BUILD) $(NORMAL_CONFIG) -DMARVEX_BENCH=ON
	cmake --build $(BUILD) -j $(JOBS) --target marvex_bench
	$(BUILD)/marvex_bench

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
