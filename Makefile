# make run      builds lv, lvtool and the bundled help, and opens the help in the viewer
#               (needs only a compiler and CMake; plain make also builds the tests and
#               benchmarks when GoogleTest and Google Benchmark are there; make test needs them)
# make test     builds and runs every test, normally and under ASan+UBSan
# make fuzz     runs each fuzz target for FUZZ_SECONDS (needs clang; skipped without it)
# make format-check  holds the lines changed since FORMAT_BASE (the merge base with main)
#               to .clang-format (needs clang-format)
# make install  installs under PREFIX (default /usr/local), within DESTDIR when given, stripped
#               (STRIP=no keeps the symbols)
# make package  builds a Debian package (build/lanternview_VERSION_ARCH.deb)

JOBS ?= $(shell nproc)
# Warnings are errors under CI=true (and whenever LV_WERROR=ON is given).
LV_WERROR ?= $(if $(filter true,$(CI)),ON,OFF)
BUILD := build
ASAN_BUILD := build-asan
FUZZ_BUILD := build-fuzz
FUZZ_SECONDS ?= 30
PREFIX ?= /usr/local

.PHONY: all configure build programs test test-normal test-asan format-check fuzz run install package clean

all: build

configure:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLV_REQUIRE_TESTS=OFF \
	  -DLV_WERROR=$(LV_WERROR)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# Only what is installed: the two programs, the card files, the compressed man pages.
programs: configure
	cmake --build $(BUILD) -j $(JOBS) --target programs

test: test-normal test-asan

# The tests' packages are required here: without them configuring fails.
test-normal:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLV_REQUIRE_TESTS=ON \
	  -DLV_WERROR=$(LV_WERROR)
	cmake --build $(BUILD) -j $(JOBS)
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

test-asan:
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DLV_SANITIZE=ON -DLV_REQUIRE_TESTS=ON \
	  -DLV_WERROR=$(LV_WERROR)
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

# git clang-format answers with a diff of what it would change, and status 0 either way.
FORMAT_BASE ?= $(shell git merge-base HEAD main 2>/dev/null || echo HEAD)
format-check:
	@out=$$(git clang-format --diff $(FORMAT_BASE) -- '*.cpp' '*.h'); \
	if printf '%s\n' "$$out" | grep -q '^diff --git'; then \
	  printf '%s\n' "$$out"; \
	  echo "format-check: these changed lines differ from .clang-format (git clang-format $(FORMAT_BASE) applies it)"; \
	  exit 1; \
	fi

fuzz:
	LV_WERROR=$(LV_WERROR) fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS) $(JOBS)

# lv finds the help built beside it, as an installed lv finds the installed help.
run: programs
	$(BUILD)/lv lanternview

# The programs are installed stripped; STRIP=no keeps their symbols.
install: programs
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)" $(if $(filter no,$(STRIP)),,--strip)

package: programs
	cd $(BUILD) && cpack -G DEB

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
