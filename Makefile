# Thin wrapper over CMake. `make run` plays the game, `make test` builds and runs every test,
# `make bench` measures the game against a bare window. Each installs the Debian packages it
# needs first: `run` only what building and playing the game takes, `test` and `bench` add
# their own tools (scripts/install-deps.sh).
BUILD      ?= build
TESTBUILD  ?= build-test
ASANBUILD  ?= build-asan
JOBS       ?= $(shell nproc)
GEN        := -G Ninja

.PHONY: deps deps-run deps-test deps-bench build run test test-main test-asan bench clean

deps: deps-run

deps-run:
	@bash scripts/install-deps.sh run

deps-test:
	@bash scripts/install-deps.sh run test

deps-bench:
	@bash scripts/install-deps.sh run bench

# The program and its data tree only, without the tests (and without Google Test or Qt Test).
build: deps-run
	cmake -S . -B $(BUILD) $(GEN) -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
	cmake --build $(BUILD) -j $(JOBS) --target tessaly-puzzle

run: build
	cd "$(BUILD)/tessaly-puzzle" && ./tessaly-puzzle

test-main: deps-test
	cmake -S . -B $(TESTBUILD) $(GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON >/dev/null
	cmake --build $(TESTBUILD) -j $(JOBS)
	cd $(TESTBUILD) && ctest --output-on-failure -j $(JOBS)

# The unit and behaviour suites once more under AddressSanitizer and UndefinedBehaviorSanitizer.
test-asan: deps-test
	cmake -S . -B $(ASANBUILD) $(GEN) -DCMAKE_BUILD_TYPE=Debug -DTP_SANITIZE=ON -DBUILD_TESTING=ON >/dev/null
	cmake --build $(ASANBUILD) -j $(JOBS)
	cd $(ASANBUILD) && ctest --output-on-failure -j $(JOBS) -L unit

test: test-main test-asan

# The Release build of `build`, with the benchmarks and the tools bench.sh measures with.
bench: deps-bench
	cmake -S . -B $(BUILD) $(GEN) -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DTP_BUILD_BENCH=ON >/dev/null
	cmake --build $(BUILD) -j $(JOBS)
	bash scripts/bench.sh "$(BUILD)"

clean:
	rm -rf $(BUILD) $(TESTBUILD) $(ASANBUILD)
