# Two entry points: `make run` and `make test`. Both install what is missing first.
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
# Benchmarks measure what an installed program does: a Release build of its own.
BENCH_DIR ?= build-release
JOBS ?= 2
PREFIX ?= $(HOME)/.local

.PHONY: deps test-deps configure build run test bench clean

deps:
	bash scripts/install-deps.sh

test-deps:
	bash scripts/install-deps.sh --test

configure:
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DCMAKE_INSTALL_PREFIX=$(PREFIX)

build: configure
	cmake --build $(BUILD_DIR) -j$(JOBS)

run: deps build
	cd $(BUILD_DIR)/app && ./envelope-printer

test: test-deps build
	bash scripts/test-env.sh ctest --test-dir $(BUILD_DIR) --output-on-failure -j$(JOBS)

# Every benchmark, one table; `make bench RESULTS=1` also writes bench/RESULTS.md.
bench: test-deps
	$(MAKE) build BUILD_DIR=$(BENCH_DIR) BUILD_TYPE=Release
	bash bench/run_all.sh $(BENCH_DIR) $(if $(RESULTS),--markdown bench/RESULTS.md)

clean:
	rm -rf $(BUILD_DIR)

include scripts/install.mk
