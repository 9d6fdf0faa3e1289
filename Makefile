# Two entry points: `make run` and `make test`. Both install what is missing first.
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
# Benchmarks measure what an installed program does: a Release build of its own.
BENCH_DIR ?= build-release
JOBS ?= 2
PREFIX ?= $(HOME)/.local

.PHONY: deps test-deps configure build run test bench fuzz clean

deps:
	bash scripts/install-deps.sh

test-deps:
	bash scripts/install-deps.sh --test

configure:
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DCMAKE_INSTALL_PREFIX=$(PREFIX) $(CMAKE_ARGS)

build: configure
	cmake --build $(BUILD_DIR) -j$(JOBS)

# A tree that is configured already is not configured again (the build itself
# notices changed CMake files); only the two programs are built.
$(BUILD_DIR)/CMakeCache.txt:
	$(MAKE) configure

run: deps $(BUILD_DIR)/CMakeCache.txt
	cmake --build $(BUILD_DIR) -j$(JOBS) --target envelope-printer envelope-maintenance
	cd $(BUILD_DIR)/app && ./envelope-printer

# The test build treats compiler warnings as errors.
test: test-deps
	$(MAKE) build CMAKE_ARGS=-DQEL_WERROR=ON
	bash scripts/test-env.sh ctest --test-dir $(BUILD_DIR) --output-on-failure -j$(JOBS)

# The import readers under libFuzzer and the sanitizers, five minutes each
# (`make test` runs them for 20 seconds).
fuzz: test-deps
	bash scripts/fuzz.sh $(or $(FUZZ_SECONDS),300)

# Every benchmark, one table; `make bench RESULTS=1` also writes bench/RESULTS.md.
bench: test-deps
	$(MAKE) build BUILD_DIR=$(BENCH_DIR) BUILD_TYPE=Release
	cmake --build $(BENCH_DIR) -j$(JOBS) --target bench_programs
	bash bench/run_all.sh $(BENCH_DIR) $(if $(RESULTS),--markdown bench/RESULTS.md)

clean:
	rm -rf $(BUILD_DIR)

include scripts/install.mk
