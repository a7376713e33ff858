# SPDX-License-Identifier: GPL-3.0-or-later
# Front door: `make run` and `make test` install what is missing, build and run.
BUILD ?= build
TEST_BUILD ?= build-test
PACKAGE_BUILD ?= build-package

WINDOWS_BUILD ?= build-windows

.PHONY: all deps build run test test-debian13 package-check-debian13 bench soak soak-random clean package package-check windows test-windows

all: build

deps:
	bash scripts/install-deps.sh all

build:
	bash scripts/install-deps.sh build
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DQM_BUILD_TESTS=OFF
	cmake --build $(BUILD)

run:
	bash scripts/run.sh $(BUILD)

test:
	bash scripts/test.sh $(TEST_BUILD)

# `make test` again, in a clean Debian 13 (trixie) root on a copy of this tree, with that
# release's packages. Needs root, and the network when the cached root is made (weekly).
test-debian13:
	bash scripts/test-release.sh trixie make test

# `make package-check` in a Debian 13 root: the .deb built there, installed into a clean Debian 13.
package-check-debian13:
	bash scripts/test-release.sh trixie make package-check

bench:
	bash scripts/bench.sh

# A Release build packed by CPack into $(PACKAGE_BUILD)/quellmark_<version>_<arch>.deb.
package:
	bash scripts/install-deps.sh package
	cmake -S . -B $(PACKAGE_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DQM_SANITIZE=OFF \
		-DQM_BUILD_TESTS=OFF -DQM_BUILD_BENCH=OFF \
		-DCMAKE_CXX_FLAGS="$$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get CXXFLAGS) $$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get CPPFLAGS)" \
		-DCMAKE_EXE_LINKER_FLAGS="$$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get LDFLAGS)" >/dev/null
	cmake --build $(PACKAGE_BUILD)
	rm -f $(PACKAGE_BUILD)/*.deb
	cd $(PACKAGE_BUILD) && cpack >/dev/null
	@echo "Package: $$(realpath $(PACKAGE_BUILD)/*.deb)"

# The package installed into a clean root of this machine's Debian release, started, checked and
# purged; lintian on it.
# Needs root and the network the first time; keeps the root and the packages for a week.
package-check: package
	bash scripts/install-deps.sh package-check
	bash tests/package/clean_root.sh $(PACKAGE_BUILD)/quellmark_*.deb $(PACKAGE_BUILD)/clean-root-cache

# Ten minutes at the fastest speed with a design change a second; SOAK_SECONDS shortens it.
soak:
	bash scripts/install-deps.sh all
	cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
	cmake --build build-bench --target quellmark_hooked
	bash bench/soak.sh build-bench/tests/tools/quellmark_hooked $${SOAK_SECONDS:-600}

# The randomised user-action test at length, in the sanitizer test build; RANDOM_ACTIONS and
# QM_RANDOM_SEED choose its length and sequence.
soak-random:
	bash scripts/install-deps.sh all
	cmake -S . -B $(TEST_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQM_SANITIZE=ON \
		-UQM_TEST_DIRS >/dev/null
	cmake --build $(TEST_BUILD) --target tst_random
	cd $(TEST_BUILD) && env -u DISPLAY LSAN_OPTIONS="suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0" \
		UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
		QT_QPA_PLATFORM=offscreen:configfile=$(CURDIR)/tests/random/screens/641x479.json \
		QM_RANDOM_ACTIONS=$${RANDOM_ACTIONS:-100000} ./tests/random/tst_random

# Windows: $(WINDOWS_BUILD)/quellmark.exe (portable, static) and quellmark-<version>-setup.exe,
# cross-built with MinGW-w64 against a static Qt that the first run builds and keeps (in
# /var/cache/quellmark, or ~/.cache/quellmark when that is not writable).
windows:
	bash scripts/windows.sh build $(WINDOWS_BUILD)

# The same, then the unit, widget and end-to-end tests for Windows under Wine.
test-windows:
	bash scripts/windows.sh test $(WINDOWS_BUILD)

clean:
	rm -rf $(BUILD) $(TEST_BUILD) build-bench $(PACKAGE_BUILD) $(WINDOWS_BUILD)
