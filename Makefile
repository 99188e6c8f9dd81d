# The two ways in: `make play` and `make test` (see README.md).
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# Builds reuse earlier compiles through ccache when it is installed.
CCACHE := $(if $(shell command -v ccache 2>/dev/null),-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)

.PHONY: deps build play test test-only package clean web web-build

deps:
	scripts/install-deps

build: deps
	cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DARCHERY_TESTS=OFF -DARCHERY_BENCH=OFF $(CCACHE)
	cmake --build build --target archery -j $(JOBS)

play: build
	./build/archery

# The format of the changed lines; every test once under AddressSanitizer and
# UndefinedBehaviorSanitizer; the whole tree built (not run) by clang, and the
# engine's core and the saved data built for 32 bits; then the save-file fuzzer
# for a minute, the preferences and replay fuzzers for 20 s each, and the short
# kill test. The benchmarks are built, not timed here. Then the browser build:
# the level replays under node, the game in Chromium.
test: deps test-only

test-only:
	scripts/check-format
	cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DARCHERY_SANITIZE=ON -DARCHERY_BENCH=ON $(CCACHE)
	cmake --build build-asan -j $(JOBS)
	cd build-asan && SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy ASAN_OPTIONS=detect_leaks=1 \
		ctest --output-on-failure -j $(JOBS)
	cmake -S . -B build-clang -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Release -DARCHERY_BENCH=ON $(CCACHE)
	cmake --build build-clang -j $(JOBS)
	cmake -S . -B build-m32 -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS=-m32 -DARCHERY_CORE_ONLY=ON $(CCACHE)
	cmake --build build-m32 -j $(JOBS)
	scripts/fuzz-nrbf build-fuzz 60
	scripts/fuzz-inputs build-fuzz 20
	scripts/kill-test build-asan/archery
	JOBS=$(JOBS) scripts/web-build
	scripts/web-test build-asan/archery

# The game in a browser (README): libraries from Debian's source packages,
# built once into a cache outside the checkout, then the game with emcmake.
web: deps web-build
	scripts/web-serve build-web/page 8000

web-build:
	JOBS=$(JOBS) scripts/web-build

# A Release build packed as build-release/archery_VERSION_amd64.deb.
package: deps
	cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DARCHERY_TESTS=OFF -DARCHERY_BENCH=OFF $(CCACHE)
	cmake --build build-release --target package -j $(JOBS)

clean:
	rm -rf build build-asan build-clang build-m32 build-fuzz build-release build-web
