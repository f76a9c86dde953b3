# `make run` and `make test`: what the README's scripts/run and scripts/test hand over to.
# Both install the missing Debian packages of their set first (scripts/install-deps
# run or test), then configure and build with CMake. One build folder serves both:
# `make run` builds only the program and its data, `make test` everything, so
# neither rebuilds what the other built. `make install` (PREFIX, default
# /usr/local; DESTDIR honoured) and `make package` (a .deb in the build folder)
# install or package the program; `make uninstall` removes what the last
# `make install` installed.
BUILD ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 20
PREFIX ?= /usr/local

# What running needs, and what installing and packaging add (the icons).
RUN_TARGETS = pendix pendix_data
INSTALL_TARGETS = $(RUN_TARGETS) pendix_icons

# Targets run one after the other, in the order named (two package installs must
# never run at once); the builds themselves run in parallel inside ninja.
.NOTPARALLEL:

.PHONY: deps deps-run deps-package configure build build-run build-install run test \
	test-sanitize fuzz install uninstall package clean format

deps:
	bash scripts/install-deps test

deps-run:
	bash scripts/install-deps run

deps-package:
	bash scripts/install-deps package

# The suite is built when GoogleTest is installed (PENDIX_TESTS=AUTO); a folder
# first configured on a machine without it gains the suite on the next configure.
configure: deps-run
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release

# The run command configures a build folder once; after that the build
# re-runs CMake by itself when a CMakeLists.txt changes, so a start with
# everything built costs no configure step.
$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release

build-run: deps-run $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target $(RUN_TARGETS)

# BUILD may be relative to this folder or absolute.
run: build-run
	$(abspath $(BUILD))/bin/pendix

# Everything, the suite included: PENDIX_TESTS=ON makes a missing GoogleTest an error.
build: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DPENDIX_TESTS=ON
	cmake --build $(BUILD) -j $(JOBS)

# One X server (Xvfb when none is reachable) serves every test that draws.
test: build
	cd $(BUILD) && $(CURDIR)/scripts/with-display ctest --output-on-failure -j $(JOBS)

# The whole suite again under address and undefined-behaviour sanitizers.
test-sanitize: deps
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPENDIX_SANITIZE=ON \
	  -DPENDIX_TESTS=ON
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

build-install: configure
	cmake --build $(BUILD) -j $(JOBS) --target $(INSTALL_TARGETS)

# The program, its data, desktop entry, icons, AppStream file and manual page.
install: build-install
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# What the last `make install` from this build folder installed, by CMake's
# install manifest; give the same DESTDIR as to the install. Builds nothing.
uninstall:
	DESTDIR="$(DESTDIR)" cmake -DMANIFEST="$(abspath $(BUILD))/install_manifest.txt" -P packaging/Uninstall.cmake

# The Debian package of what `make install` installs, below /usr. CPack needs
# dpkg-dev and file (the package set); its install writes a manifest of its
# own, so `make uninstall` still sees the real install's.
package: deps-package build-install
	cd $(BUILD) && cpack -G DEB

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)

format:
	find app platform physics render models textures shaders math sound tools bench tests \
	  -name '*.cpp' -o -name '*.h' | xargs clang-format -i
