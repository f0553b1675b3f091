# The two commands a newcomer needs: `make run` and `make test`. Each installs what is missing first.
BUILD      ?= build
SAN_BUILD  ?= build-sanitize
TSAN_BUILD ?= build-thread
BENCH_BUILD?= build-bench
WIN_BUILD  ?= build-windows
GENERATOR  ?= Ninja
JOBS       ?= $(shell nproc)
CMAKE_ARGS ?=

.PHONY: all deps build run test package windows test-windows test-sanitize test-thread bench clean fuzz fuzz-xml docs format format-check tidy tidy-fix clang-configured layers

all: build

deps:
	@bash scripts/install-deps.sh

build: deps
	@cmake -S . -B $(BUILD) -G $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_ARGS) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@bash scripts/run.sh $(BUILD)

test: build
	@ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# The game and its tools as a Debian package, $(BUILD)/olvane_<version>_<arch>.deb (CPack).
package: build
	@cd $(BUILD) && cpack -G DEB

# The game and its tools for 64-bit Windows, cross-compiled with mingw-w64 against libraries built
# from Debian's sources (scripts/build-windows-deps.sh): $(WIN_BUILD)/run/ plays as it stands;
# $(WIN_BUILD)/olvane-<version>-windows-x64.zip and olvane-<version>-setup.exe beside it.
windows:
	@bash scripts/install-deps.sh windows
	@cmake -S . -B $(WIN_BUILD) -G $(GENERATOR) --toolchain cmake/mingw-w64-x86_64.cmake \
		-DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_ARGS) >/dev/null
	@cmake --build $(WIN_BUILD) -j $(JOBS) --target windows-package

# Every unit and integration test built for Windows and run under wine, then the replay scripts
# through olvane-replay.exe compared with the Linux build's state lines and pixels.
test-windows: windows build
	@cmake --build $(WIN_BUILD) -j $(JOBS)
	@bash scripts/test-windows.sh $(WIN_BUILD) $(BUILD)

# The sanitizer build is also the tree's clang build (GCC builds the others), warnings as errors in both.
test-sanitize: clang-configured
	@cmake --build $(SAN_BUILD) -j $(JOBS)
	@ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
		ctest --test-dir $(SAN_BUILD) --output-on-failure -j $(JOBS) -L 'unit|integration'

# The test programs that start threads, under ThreadSanitizer (labels in tests/CMakeLists.txt).
TSAN_TARGETS = tests_log_unit tests_log_integration tests_core_unit tests_core_integration \
	tests_view_unit tests_sound_unit tests_sound_integration
test-thread: deps
	@cmake -S . -B $(TSAN_BUILD) -G $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARN_SANITIZE_THREAD=ON $(CMAKE_ARGS) >/dev/null
	@cmake --build $(TSAN_BUILD) -j $(JOBS) --target $(TSAN_TARGETS)
	@TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$(CURDIR)/scripts/tsan.supp" \
		ctest --test-dir $(TSAN_BUILD) --output-on-failure -j $(JOBS) -L _threads

bench: deps
	@bash scripts/install-deps.sh bench
	@cmake -S . -B $(BENCH_BUILD) -G $(GENERATOR) -DCMAKE_BUILD_TYPE=Release -DTARN_BUILD_TESTS=OFF -DTARN_BUILD_BENCH=ON $(CMAKE_ARGS) >/dev/null
	@cmake --build $(BENCH_BUILD) -j $(JOBS)
	@bash scripts/bench.sh $(BENCH_BUILD)

# The SDK's API reference from its public headers: $(BUILD)/docs/html/index.html.
docs: deps
	@bash scripts/install-deps.sh docs
	@cmake -S . -B $(BUILD) -G $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_ARGS) >/dev/null
	@cmake --build $(BUILD) --target docs

clean:
	rm -rf $(BUILD) $(SAN_BUILD) $(TSAN_BUILD) $(BENCH_BUILD) $(WIN_BUILD)

# Builds every fuzz target in build-fuzz/ and runs each for FUZZ_SECONDS (default 60): one line
# per target with its executions, coverage and findings.
fuzz:
	@bash fuzz/run-fuzz.sh

# Fuzzes the XML loader, parser and reader (FUZZ_SECONDS, default 600) in build-fuzz/.
fuzz-xml:
	@bash fuzz/run-fuzz-xml.sh

# The C++ sources git tracks; the formatter and the linter read the repository's own settings.
SOURCES = $(shell git ls-files -- '*.cpp' '*.h')

# Rewrites every tracked source in the repository's format (.clang-format).
format:
	@clang-format -i $(SOURCES)

# Fails, naming the files, when a tracked source drifts from the format.
format-check:
	@bash scripts/install-deps.sh checks
	@clang-format --dry-run --Werror $(SOURCES)

# clang-tidy (.clang-tidy) over src/ with the clang build's compile commands; fails on any finding.
tidy: clang-configured
	@run-clang-tidy -quiet -p $(SAN_BUILD) -j $(JOBS) '$(CURDIR)/src/' >$(SAN_BUILD)/tidy.log 2>&1; \
	  grep -E '(warning|error):' $(SAN_BUILD)/tidy.log | sort -u; \
	  ! grep -qE '(warning|error):' $(SAN_BUILD)/tidy.log

# The clang build's compile commands and generated headers, without building it.
clang-configured: deps
	@bash scripts/install-deps.sh checks
	@cmake -S . -B $(SAN_BUILD) -G $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug -DTARN_SANITIZE=ON \
		-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ $(CMAKE_ARGS) >/dev/null

# Applies the fixes clang-tidy can make by itself (braces, for one), then formats.
tidy-fix: clang-configured
	@run-clang-tidy -quiet -fix -p $(SAN_BUILD) -j $(JOBS) '$(CURDIR)/src/' >/dev/null 2>&1 || true
	@$(MAKE) --no-print-directory format

# Every include between the folders of src/ points down the layers.
layers:
	@bash scripts/check-layers.sh
