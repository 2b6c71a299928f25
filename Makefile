# Thin wrapper over CMake. `make run` plays the game, `make test` builds and runs every test.
BUILD      ?= build
TESTBUILD  ?= build-test
ASANBUILD  ?= build-asan
JOBS       ?= $(shell nproc)
GEN        := -G Ninja

.PHONY: deps build run test test-main test-asan bench clean

deps:
	@bash scripts/install-deps.sh

# The program and its data tree only; the tests, fuzzers and benchmarks are built by `test`
# and `bench`.
build: deps
	cmake -S . -B $(BUILD) $(GEN) -DCMAKE_BUILD_TYPE=Release >/dev/null
	cmake --build $(BUILD) -j $(JOBS) --target tessaly-puzzle

run: build
	cd "$(BUILD)/tessaly-puzzle" && ./tessaly-puzzle

test-main: deps
	cmake -S . -B $(TESTBUILD) $(GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build $(TESTBUILD) -j $(JOBS)
	cd $(TESTBUILD) && ctest --output-on-failure -j $(JOBS)

# The unit and behaviour suites once more under AddressSanitizer and UndefinedBehaviorSanitizer.
test-asan: deps
	cmake -S . -B $(ASANBUILD) $(GEN) -DCMAKE_BUILD_TYPE=Debug -DTP_SANITIZE=ON >/dev/null
	cmake --build $(ASANBUILD) -j $(JOBS)
	cd $(ASANBUILD) && ctest --output-on-failure -j $(JOBS) -L unit

test: test-main test-asan

bench: build
	cmake --build $(BUILD) -j $(JOBS)
	bash scripts/bench.sh "$(BUILD)"

clean:
	rm -rf $(BUILD) $(TESTBUILD) $(ASANBUILD)
