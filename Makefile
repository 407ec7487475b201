# The two commands of the README: `make run` and `make test`. Both install what is missing first.
.PHONY: run test deps deps-test build package bench screenshots format

BUILD := build
ASAN_BUILD := build-asan
WIN32_BUILD := build-win32

deps:
	@bash scripts/install-deps.sh run

deps-test:
	@bash scripts/install-deps.sh test

$(BUILD)/build.ninja:
	cmake --preset default

$(ASAN_BUILD)/build.ninja:
	cmake --preset asan

build: deps $(BUILD)/build.ninja
	cmake --build --preset default

run: build
	@bash scripts/run.sh $(BUILD)/quorvia

test: deps-test $(BUILD)/build.ninja $(ASAN_BUILD)/build.ninja
	cmake --build --preset default
	cd $(BUILD) && ctest --output-on-failure
	cmake --build --preset asan
	cd $(ASAN_BUILD) && ctest --output-on-failure -L unit
	bash tests/win32/run.sh $(WIN32_BUILD)
	@echo "make test: every suite passed"

# A Debian package and a .tar.gz in build/.
package: build
	cmake --build --preset default --target package

# Renders the overlay and the settings window in both themes into docs/screenshots (offscreen).
screenshots: build
	$(BUILD)/tools/screenshots/quorvia_screenshots docs/screenshots .

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')
