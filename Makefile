# Two entry points for a fresh Debian 12 machine: `make run` and `make test`.
# Both install what is missing, configure and build with Ninja (and ccache when present).

BUILD      ?= build
BUILD_ASAN ?= build-asan
JOBS       ?= $(shell nproc)
# Tests: twice the cores. Most tests spend their time waiting (timers, child
# programs, the display), so a slot per core leaves the processor half idle;
# the fuzz tests, which compile and run flat out, take two slots each.
TEST_JOBS  ?= $(shell echo $$(( $$(nproc) * 2 )))

# ccache: let a clone in another folder of the same machine reuse the cache.
export CCACHE_BASEDIR   := $(CURDIR)
export CCACHE_NOHASHDIR := 1

.PHONY: deps configure build run test test-unit test-asan bench fuzz clean

deps:
	@./scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/vidlark/vidlark

test: test-asan test-unit

test-unit: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(TEST_JOBS) --timeout 600 -LE asan

# The tests labelled `asan`, which run in this tree alone (cmake/VidlarkTesting.cmake),
# under AddressSanitizer and UndefinedBehaviorSanitizer.
# That tree builds with clang (which the fuzz targets need anyway): it
# compiles sanitized code in half the time g++ takes.
ASAN_COMPILERS = $(if $(shell command -v clang++),-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)
test-asan: deps
	@cmake -S . -B $(BUILD_ASAN) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVIDLARK_SANITIZE=ON -DVIDLARK_BENCH=OFF $(ASAN_COMPILERS) >/dev/null
	@cmake --build $(BUILD_ASAN) -j $(JOBS) --target asan-tests
# The program links the display layer, and so does the control library it
# loads: clang reports that one same definition as twice defined. A
# definition that differs between the two is still reported.
	cd $(BUILD_ASAN) && QT_QPA_PLATFORM=offscreen LSAN_OPTIONS=suppressions=$(CURDIR)/cmake/lsan.supp \
		ASAN_OPTIONS=detect_odr_violation=1 \
		ctest --output-on-failure -j $(TEST_JOBS) -L asan --no-tests=ignore

bench: build
	@cmake --build $(BUILD) -j $(JOBS) --target bench
	@for b in $(BUILD)/bench/bench_* $(BUILD)/vidlark/bench_*; do echo "== $$b"; \
		QT_QPA_PLATFORM=$${QT_QPA_PLATFORM:-offscreen} $$b; done

# Open-ended fuzzing: every fuzz target for FUZZ_SECONDS with a random seed
# (`make test` runs them over their corpus and regression inputs with a
# fixed seed). Findings go to build/<folder>/<target>/findings; a mended
# finding joins the target's regressions folder beside its corpus.
FUZZ_SECONDS ?= 600
fuzz: configure
	@cmake -S . -B $(BUILD) -DVIDLARK_FUZZ_TIMEOUT=$$(( $(FUZZ_SECONDS) + 1800 )) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen VIDLARK_FUZZ_SECONDS=$(FUZZ_SECONDS) ctest --output-on-failure -j $(JOBS) -L fuzz

clean:
	rm -rf $(BUILD) $(BUILD_ASAN)
