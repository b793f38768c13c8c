# SPDX-License-Identifier: GPL-3.0-or-later
# Set-up, build, run and test in one place. Every target installs what is missing first: make run
# only what building and running the program need, make package also Debian's package tools,
# make bench also the benchmarks' tools, make test also the test tools.
#
# Each folder under build/ has one meaning, given once by its preset in CMakePresets.json and
# never changed: build/programme the program alone (make run), build/essais the release build
# with the tests, build/asan the tests under the address and undefined-behaviour sanitizers,
# build/tsan the run's suites under the thread sanitizer, build/fuzz the sequence file reader
# under libFuzzer (clang), build/banc the benchmarks. A folder that needs the test tools is
# configured only after they are installed.
JOBS ?= $(shell nproc)

.PHONY: all deps deps-paquet deps-banc deps-test build build-asan run test test-release \
        test-asan test-tsan test-fuzz bench package capture clean test-debian12 test-debian13

all: build

# One target per install step, so that make runs each once; the script holds a lock while it
# installs, so that two steps of one make -j (make -j run test) never call apt-get at once.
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

build/programme/build.ninja: | deps
	cmake --preset programme
build/banc/build.ninja: | deps-banc
	cmake --preset banc
build/essais/build.ninja: | deps-test
	cmake --preset essais
build/asan/build.ninja: | deps-test
	cmake --preset asan
build/tsan/build.ninja: | deps-test
	cmake --preset tsan
build/fuzz/build.ninja: | deps-test
	cmake --preset fuzz

build: deps build/programme/build.ninja
	cmake --build --preset programme -j $(JOBS)

build-asan: deps-test build/asan/build.ninja
	cmake --build --preset asan -j $(JOBS)

run: build
	build/programme/app/brivaune

test-release: deps-test build/essais/build.ninja
	cmake --build --preset essais -j $(JOBS)
	ctest --preset essais -j $(JOBS)

test-asan: deps-test build/asan/build.ninja
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

test-tsan: deps-test build/tsan/build.ninja
	cmake --build --preset tsan -j $(JOBS)
	ctest --preset tsan -j $(JOBS)

test-fuzz: deps-test build/fuzz/build.ninja
	cmake --build --preset fuzz -j $(JOBS)
	ctest --preset fuzz

test: test-release test-asan test-tsan test-fuzz

# Each benchmark chooses its own display: bench_execution starts its own Xvfb for some of its
# children and runs others offscreen.
bench: deps-banc build/banc/build.ninja
	cmake --build --preset banc -j $(JOBS)
	@for b in build/banc/bench/bench_*; do \
	    [ -f "$$b" ] && [ -x "$$b" ] || continue; \
	    echo "== $$b"; "$$b" || exit 1; \
	done

# The Debian package, in build/deb, built by dpkg-buildpackage from a copy of the tree.
package: deps-paquet
	scripts/construire-paquet.sh build/deb $(JOBS)

# make test and make package on a minimal root of Debian 12 or 13, from a clone of HEAD (as root).
test-debian12 test-debian13:
	scripts/essai-debian.sh $(subst test-debian,,$@)

# Takes the window's picture with the end-to-end test, says whether the one in docs/ for the
# release it runs on still matches it, and makes it that picture.
capture: deps-test build/essais/build.ninja
	cmake --build --preset essais -j $(JOBS) --target brivaune
	ctest --preset essais -R '^e2e_oui$$'
	tests/e2e/capture_a_jour.py --copier docs build/essais/artefacts/fenetre.png

clean:
	rm -rf build
