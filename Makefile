# Plain entry points: `make run` runs the bundled example, `make test` runs every test
# (the normal build and the sanitizer build). Both install missing Debian packages first.

JOBS ?= $(shell nproc)
BUILD ?= build
ASAN_BUILD ?= build-asan

.PHONY: deps build build-asan run test bench clean

deps:
	@bash tools/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)

build-asan: deps
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMARVEX_SANITIZE=ON -DMARVEX_BENCH=OFF
	cmake --build $(ASAN_BUILD) -j $(JOBS) --target marvex_tests marvexengine

run: build
	@bash tools/run-example.sh $(BUILD)/marvexengine

test: build build-asan
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

bench: build
	$(BUILD)/marvex_bench

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
