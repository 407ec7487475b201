# The two commands of the README: `make run` and `make test`. Both install what is missing first.
.PHONY: run test deps deps-test deps-windows build windows package bench fuzz soak screenshots format

BUILD := build
ASAN_BUILD := build-asan
WIN32_BUILD := build-win32
WINDOWS_BUILD := build-windows
FUZZ_SECONDS ?= 600
DURATION ?= 3600

deps:
	@bash scripts/install-deps.sh run

deps-test:
	@bash scripts/install-deps.sh test

deps-windows:
	@bash scripts/install-deps.sh windows

# A new build tree holds the program and its tools only, which need no Qt Test (the program preset); make test
# configures the same tree with the test suites, and a tree that has them keeps them.
$(BUILD)/build.ninja:
	cmake --preset program

$(ASAN_BUILD)/build.ninja:
	cmake --preset asan

build: deps $(BUILD)/build.ninja
	cmake --build --preset program

run: build
	@bash scripts/run.sh $(BUILD)/quorvia

test: deps-test $(ASAN_BUILD)/build.ninja
	cmake --preset default
	cmake --build --preset default
	cd $(BUILD) && ctest --output-on-failure
	cmake --build --preset asan
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitizer/lsan.supp \
		ctest --output-on-failure -L 'unit|e2e|faults'
	bash fuzz/replay.sh
	bash tests/win32/run.sh $(WIN32_BUILD)
	bash scripts/build-windows.sh $(WINDOWS_BUILD)
	cd $(WINDOWS_BUILD) && ctest --output-on-failure -L wine
	@echo "make test: every suite passed"

# The program for Windows, cross-built against Qt for Windows (built once into ~/.cache/quorvia): the
# portable folder, its zip and the installer in build-windows/.
windows: deps-windows
	bash scripts/build-windows.sh $(WINDOWS_BUILD)

# Every benchmark beside its floor, with the table of ratios (bench/README.md); never part of `make test`.
bench: deps
	bash bench/run.sh

# Each fuzz target for FUZZ_SECONDS, in parallel, with AddressSanitizer and UndefinedBehaviorSanitizer.
fuzz: deps-test
	bash fuzz/run.sh $(FUZZ_SECONDS)

# The program on a virtual desktop for DURATION seconds of constant switching, sampling its memory.
soak: build
	bash soak/run.sh $(DURATION) $(BUILD)

# A Debian package and a .tar.gz in build/.
package: build
	cmake --build --preset program --target package

# Renders the overlay and the settings window in both themes into docs/screenshots (offscreen).
screenshots: build
	$(BUILD)/tools/screenshots/quorvia_screenshots docs/screenshots .

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')
