# The two everyday commands: `make run` and `make test`. Everything else is for developers.
BUILD    ?= build
SANITIZE ?=
JOBS     ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all deps configure build test run bench fuzz lint format-check clean

all: build

deps:
	@bash scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DTOLVANE_SANITIZE=$(SANITIZE) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# The tests, the layer check and the format check (tests/CMakeLists.txt), then clang-tidy, whose
# findings do not depend on sanitizers: a sanitizer build leaves it to the plain one.
test: build
	@QT_QPA_PLATFORM=offscreen ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
	@if [ -z "$(SANITIZE)" ]; then scripts/lint $(BUILD) $(JOBS); fi

run: build
	@$(BUILD)/app/tolvane $(ARGS)

bench: build
	@for b in $(BUILD)/bench/*/bench_*; do [ -x "$$b" ] && "$$b"; done

# clang-tidy with .clang-tidy over the project's sources in $(BUILD)/compile_commands.json.
lint: build
	@scripts/lint $(BUILD) $(JOBS)

format-check:
	@scripts/check-format

# libFuzzer targets, built with clang into their own folder.
fuzz: deps
	@CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DTOLVANE_FUZZ=ON -DTOLVANE_BUILD_BENCH=OFF $(CMAKE_FLAGS) >/dev/null
	@cmake --build build-fuzz -j $(JOBS)

clean:
	rm -rf build build-asan build-tsan build-fuzz
