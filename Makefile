# Quelmar: the commands a player or developer needs. See README.md.
JOBS ?= $(shell nproc)
BUILD ?= build
BUILD_TEST ?= build-test
BUILD_BENCH ?= build-bench
BUILD_FUZZ ?= build-fuzz
FUZZ_SECONDS ?= 60
# ccache, where installed, lets several work trees share their compiled objects.
LAUNCHER := $(if $(shell command -v ccache),-DCMAKE_CXX_COMPILER_LAUNCHER=ccache,)
# A new build folder uses Ninja, which compiles a target's sources while the libraries under it
# are still linking; a folder already configured keeps its generator. Read when a recipe runs,
# so after deps has installed ninja.
generator = $(if $(and $(shell command -v ninja),$(if $(wildcard $(1)/CMakeCache.txt),,new)),-G Ninja,)

.PHONY: deps build run server test-build test bench fuzz fuzz-build clean

deps:
	@bash scripts/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) $(call generator,$(BUILD)) $(LAUNCHER) -DCMAKE_BUILD_TYPE=Release -DQUELMAR_TESTS=OFF
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/quelmar $(ARGS)

server: build
	./$(BUILD)/quelmar --server $(ARGS)

# The sanitizer build that both test runs use. Without variable-tracking assignments GCC compiles
# it about a fifth faster; the sanitizers' reports keep their lines, only a debugger sees fewer locals.
test-build: deps
	cmake -S . -B $(BUILD_TEST) $(call generator,$(BUILD_TEST)) $(LAUNCHER) -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1 -fno-var-tracking-assignments" -DQUELMAR_SANITIZE=ON
	cmake --build $(BUILD_TEST) -j $(JOBS)

test: test-build
	cd $(BUILD_TEST) && ctest --output-on-failure -j $(JOBS)

bench: deps
	cmake -S . -B $(BUILD_BENCH) $(call generator,$(BUILD_BENCH)) $(LAUNCHER) -DCMAKE_BUILD_TYPE=Release -DQUELMAR_TESTS=OFF -DQUELMAR_BENCH=ON
	cmake --build $(BUILD_BENCH) -j $(JOBS)
	@set -e; for b in $(BUILD_BENCH)/bench/bench_*; do [ -x "$$b" ] && "$$b"; done

# libFuzzer targets of every outside reader, built with clang, FUZZ_SECONDS each, side by side.
fuzz: deps fuzz-build
	bash scripts/run-fuzz.sh $(BUILD_FUZZ) $(FUZZ_SECONDS)

# The fuzz build alone, with no look at the dependencies (CI runs it beside `make test`).
fuzz-build:
	cmake -S . -B $(BUILD_FUZZ) $(call generator,$(BUILD_FUZZ)) $(LAUNCHER) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
	  -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" -DQUELMAR_TESTS=OFF -DQUELMAR_FUZZ=ON
	cmake --build $(BUILD_FUZZ) -j $(JOBS) --target quelmar_fuzz_all

clean:
	rm -rf $(BUILD) $(BUILD_TEST) $(BUILD_BENCH) $(BUILD_FUZZ)
