# Drives CMake. Every target that builds runs `setup` first, so that a fresh
# Debian 12 machine gets what it lacks.

SHELL := /bin/bash
MAKEFLAGS += --no-print-directory
NPROC := $(shell nproc 2>/dev/null || echo 4)
PACKAGES := g++-multilib cmake googletest make pkgconf valgrind libc6-dbg:i386

CMAKE := cmake
CTEST := ctest

# LeakSanitizer was checked to work for -m32 on this kind of machine, so leaks
# fail the sanitizer run.
SAN_ENV := ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
           UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# The fuzz target: clang with its 32-bit libFuzzer and sanitizer runtimes.
FUZZ_PACKAGES := clang libclang-rt-14-dev g++-multilib cmake googletest make
FUZZ_SECONDS := 60
FUZZ_JOBS := 1
# The target checks after each input that every object it made is gone, in
# place of libFuzzer's leak check; the entropic schedule costs more than the
# target itself with this many features.
FUZZ_FLAGS := -detect_leaks=0 -entropic=0 -max_len=8192
FUZZ_ENV := ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 \
            UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# valgrind's memcheck over the plain 32-bit suite and the examples: any error
# or definite leak fails the test it shows in (the logs of those are printed).
# It needs the 32-bit C library's debug information (libc6-dbg:i386).
VALGRIND_OPTIONS := --error-exitcode=1 --leak-check=full \
                    --errors-for-leak-kinds=definite --show-leak-kinds=definite \
                    --num-callers=30
# The run ends on a plain count, after ctest's memcheck report.
MEMCHECK_LOGS := build/m32/Testing/Temporary/MemoryChecker.*.log
define run_memcheck
	@rm -f $(MEMCHECK_LOGS)
	@echo "== valgrind memcheck: the 32-bit suite and the examples"
	set -o pipefail; $(CTEST) --test-dir build/m32 -T memcheck -LE consumer --output-on-failure -j$(NPROC) \
	  --overwrite MemoryCheckCommand=$$(command -v valgrind) \
	  --overwrite "MemoryCheckCommandOptions=$(VALGRIND_OPTIONS)" 2>&1 | tee build/m32/memcheck.log \
	  || { grep -L 'ERROR SUMMARY: 0 errors' $(MEMCHECK_LOGS) | xargs -r cat; exit 1; }
	@sed -n 's/^[0-9]*% tests passed, \([0-9]*\) tests failed out of \([0-9]*\)$$/\1 \2/p' build/m32/memcheck.log \
	  | awk '{ print "valgrind: " $$2 - $$1 " passed, " $$1 " failed" }'
endef

CLANG_FORMAT := clang-format
FORMAT_FILES = $(shell git ls-files '*.cpp' '*.h')

.PHONY: all setup build example test memcheck native bench fuzz format format-check clean

all: build

setup:
	@missing=""; \
	for p in $(PACKAGES); do \
	  dpkg -s "$$p" 2>/dev/null | grep -q '^Status: install ok installed' \
	    || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  foreign=""; \
	  case "$$missing" in *:i386*) \
	    dpkg --print-foreign-architectures | grep -qx i386 || foreign=i386;; \
	  esac; \
	  if [ "$$(id -u)" != 0 ]; then \
	    echo "Missing packages:$$missing" >&2; \
	    [ -z "$$foreign" ] || echo "Run as root: dpkg --add-architecture i386" >&2; \
	    echo "Run as root: apt-get update && apt-get install -y --no-install-recommends$$missing" >&2; \
	    echo "(or: sudo make setup)" >&2; \
	    exit 1; \
	  fi; \
	  echo "Installing:$$missing"; \
	  if [ -n "$$foreign" ]; then dpkg --add-architecture i386; fi; \
	  apt-get update && \
	  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $$missing; \
	fi

build: setup
	$(CMAKE) -S . -B build/m32 -DCORVANE_NATIVE=OFF -DCORVANE_SANITIZE=OFF
	$(CMAKE) --build build/m32 -j$(NPROC)

example: setup
	$(CMAKE) -S . -B build/m32 -DCORVANE_NATIVE=OFF -DCORVANE_SANITIZE=OFF
	$(CMAKE) --build build/m32 --target corvane_example -j$(NPROC)
	build/m32/bin/corvane_example

test: build
	@$(MAKE) format-check
	$(CTEST) --test-dir build/m32 --output-on-failure -j$(NPROC)
	$(CMAKE) -S . -B build/asan -DCORVANE_NATIVE=OFF -DCORVANE_SANITIZE=ON
	$(CMAKE) --build build/asan -j$(NPROC)
	$(SAN_ENV) $(CTEST) --test-dir build/asan --output-on-failure -j$(NPROC)
	$(run_memcheck)

memcheck: build
	$(run_memcheck)

native: setup
	$(CMAKE) -S . -B build/native -DCORVANE_NATIVE=ON -DCORVANE_SANITIZE=OFF
	$(CMAKE) --build build/native -j$(NPROC)
	$(CTEST) --test-dir build/native --output-on-failure -j$(NPROC)

bench: build
	@found=0; \
	for b in build/m32/bin/bench_*; do \
	  [ -x "$$b" ] || continue; \
	  found=1; echo "== $$b"; "$$b" || exit 1; \
	done; \
	[ "$$found" = 1 ] || echo "No bench programs (bench/*.cpp) yet."

# Runs the attribute-log fuzz target for FUZZ_SECONDS in FUZZ_JOBS processes,
# then the simulation's for FUZZ_SECONDS; what they find new stays in
# build/fuzz/corpus and build/fuzz/sim-corpus, what either finds failing in
# build/fuzz/artifacts (the simulation's as sim-*); the seeds in fuzz/corpus
# and fuzz/sim-corpus are only read. SIM_OFF switches kinds of the simulation's
# steps off (sim_run --write-corpus writes the simulation's seeds).
fuzz:
	@$(MAKE) setup PACKAGES="$(FUZZ_PACKAGES)"
	CC=clang CXX=clang++ $(CMAKE) -S . -B build/fuzz -DCORVANE_NATIVE=OFF -DCORVANE_SANITIZE=ON -DCORVANE_FUZZ=ON
	$(CMAKE) --build build/fuzz --target attrlog_fuzz sim_fuzz -j$(NPROC)
	mkdir -p build/fuzz/corpus build/fuzz/artifacts build/fuzz/sim-corpus
	$(FUZZ_ENV) build/fuzz/bin/attrlog_fuzz $(FUZZ_FLAGS) -max_total_time=$(FUZZ_SECONDS) \
	  $(if $(filter-out 1,$(FUZZ_JOBS)),-fork=$(FUZZ_JOBS) -ignore_crashes=1) \
	  -artifact_prefix=build/fuzz/artifacts/ -print_final_stats=1 build/fuzz/corpus fuzz/corpus
	$(SAN_ENV) build/fuzz/bin/sim_fuzz -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 \
	  -artifact_prefix=build/fuzz/artifacts/sim- build/fuzz/sim-corpus fuzz/sim-corpus

# The tracked C++ sources in the tree's style (.clang-format).
format:
	@$(MAKE) setup PACKAGES=clang-format
	$(CLANG_FORMAT) -i $(FORMAT_FILES)

format-check:
	@$(MAKE) setup PACKAGES=clang-format
	@$(CLANG_FORMAT) --dry-run -Werror $(FORMAT_FILES) \
	  && echo "format: the $(words $(FORMAT_FILES)) tracked C++ files are as .clang-format has them"

clean:
	rm -rf build
