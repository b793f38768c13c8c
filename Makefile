# SPDX-License-Identifier: GPL-3.0-or-later
# Set-up, build, run and test in one place. Every target installs what is missing first: make run
# only what building and running the program need, make package also Debian's package tools,
# make test also the test tools.
BUILD      ?= build
BUILD_ASAN ?= build-asan
BUILD_TSAN ?= build-tsan
JOBS       ?= $(shell nproc)
CMAKE_GEN  := -G Ninja

.PHONY: all deps deps-paquet deps-banc deps-test build build-asan run test test-release test-asan test-tsan bench package capture clean test-debian12 test-debian13

all: build

deps:
	@scripts/installer-dependances.sh programme

deps-paquet:
	@scripts/installer-dependances.sh programme paquet

deps-banc:
	@scripts/installer-dependances.sh programme banc

# The tests also boot Debian's kernel in QEMU; its package is fetched here, not while they run,
# into the user's cache folder (scripts/hil/dossier-noyau.sh).
deps-test:
	@scripts/installer-dependances.sh programme paquet tests
	@scripts/hil/telecharger-noyau.sh

# A first configuration leaves the tests, benchmarks and fuzz target out; make test and make
# bench configure again with them.
$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRIVAUNE_WERROR=ON \
	    -DBRIVAUNE_TESTS=OFF

$(BUILD_ASAN)/build.ninja: | deps
	cmake -S . -B $(BUILD_ASAN) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DBRIVAUNE_WERROR=ON -DBRIVAUNE_SANITIZE=ON

# The thread sanitizer's build holds only the run's suites that need no widgets (CTest label tsan).
$(BUILD_TSAN)/build.ninja: | deps
	cmake -S . -B $(BUILD_TSAN) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DBRIVAUNE_WERROR=ON -DBRIVAUNE_TSAN=ON

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

build-asan: deps $(BUILD_ASAN)/build.ninja
	cmake --build $(BUILD_ASAN) -j $(JOBS)

# The program alone, whatever else the build folder was configured for.
run: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target brivaune
	$(BUILD)/app/brivaune

# The configuration runs again before the build, so that a build made by make run or make
# build-asan finds the test tools installed since, and builds what they allow.
test-release: deps-test $(BUILD)/build.ninja
	cmake -S . -B $(BUILD) -DBRIVAUNE_TESTS=ON >/dev/null
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-asan: deps-test $(BUILD_ASAN)/build.ninja
	cmake -S . -B $(BUILD_ASAN) >/dev/null
	cmake --build $(BUILD_ASAN) -j $(JOBS)
	cd $(BUILD_ASAN) && ctest --output-on-failure -j $(JOBS) -LE sans-asan

test-tsan: deps-test $(BUILD_TSAN)/build.ninja
	cmake -S . -B $(BUILD_TSAN) >/dev/null
	cmake --build $(BUILD_TSAN) -j $(JOBS) --target tests_tsan
	cd $(BUILD_TSAN) && ctest --output-on-failure -j $(JOBS) -L tsan

test: test-release test-asan test-tsan

# Each benchmark chooses its own display: bench_execution starts its own Xvfb for some of its
# children and runs others offscreen.
bench: deps-banc $(BUILD)/build.ninja
	cmake -S . -B $(BUILD) -DBRIVAUNE_TESTS=ON >/dev/null
	cmake --build $(BUILD) -j $(JOBS)
	cmake --build $(BUILD) -j $(JOBS) --target benchs
	@for b in $(BUILD)/bench/bench_*; do \
	    [ -f "$$b" ] && [ -x "$$b" ] || continue; \
	    echo "== $$b"; "$$b" || exit 1; \
	done

# The Debian package, in $(BUILD)/deb, built by dpkg-buildpackage from a copy of the tree.
package: deps-paquet
	scripts/construire-paquet.sh $(BUILD)/deb $(JOBS)

# make test and make package on a minimal root of Debian 12 or 13, from a clone of HEAD (as root).
test-debian12 test-debian13:
	scripts/essai-debian.sh $(subst test-debian,,$@)

# Refreshes the picture of the window in docs/ for the release it runs on, from the end-to-end
# test.
capture: deps-test $(BUILD)/build.ninja
	cmake -S . -B $(BUILD) -DBRIVAUNE_TESTS=ON >/dev/null
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure -R '^e2e_oui$$'
	tests/e2e/capture_a_jour.py --copier docs $(BUILD)/artefacts/fenetre.png

clean:
	rm -rf $(BUILD) $(BUILD_ASAN) $(BUILD_TSAN)
