# `make run` and `make test`: what the README's scripts/run and scripts/test hand over to.
# Both install missing Debian packages first, then configure and build with CMake.
# `make install` (PREFIX, default /usr/local; DESTDIR honoured) and `make package`
# (a .deb in the build folder) install or package the program.
BUILD ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 20
PREFIX ?= /usr/local

.PHONY: deps build run test test-sanitize fuzz install package clean format

deps:
	bash scripts/install-deps

build: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/bin/pendix

# One X server (Xvfb when none is reachable) serves every test that draws.
test: build
	cd $(BUILD) && $(CURDIR)/scripts/with-display ctest --output-on-failure -j $(JOBS)

# The whole suite again under address and undefined-behaviour sanitizers.
test-sanitize: deps
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPENDIX_SANITIZE=ON
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
	  $(CURDIR)/scripts/with-display \
	  ctest --output-on-failure -j $(JOBS)

# Each file reader's libFuzzer target, run briefly from its seed corpus.
fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug \
	  -DPENDIX_FUZZ=ON -DPENDIX_TESTS=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzzers
	bash scripts/run-fuzzers $(FUZZ_BUILD) $(FUZZ_SECONDS)

# The program, its data, desktop entry, icons, AppStream file and manual page.
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# The Debian package of what `make install` installs, below /usr.
package: build
	cd $(BUILD) && cpack -G DEB

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)

format:
	find app platform physics render models textures shaders math sound tools bench tests \
	  -name '*.cpp' -o -name '*.h' | xargs clang-format -i
