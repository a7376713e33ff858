# SPDX-License-Identifier: GPL-3.0-or-later
# Front door: `make run` and `make test` install what is missing, build and run.
BUILD ?= build
TEST_BUILD ?= build-test
PACKAGE_BUILD ?= build-package

.PHONY: all deps build run test bench soak clean package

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

bench:
	bash scripts/bench.sh

# A Release build packed by CPack into $(PACKAGE_BUILD)/quellmark_<version>_<arch>.deb.
package:
	bash scripts/install-deps.sh package
	cmake -S . -B $(PACKAGE_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DQM_SANITIZE=OFF \
		-DQM_BUILD_TESTS=OFF -DQM_BUILD_BENCH=OFF >/dev/null
	cmake --build $(PACKAGE_BUILD)
	rm -f $(PACKAGE_BUILD)/*.deb
	cd $(PACKAGE_BUILD) && cpack >/dev/null
	@echo "Package: $$(realpath $(PACKAGE_BUILD)/*.deb)"

# Ten minutes at the fastest speed with a design change a second; SOAK_SECONDS shortens it.
soak:
	bash scripts/install-deps.sh all
	cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
	cmake --build build-bench --target quellmark_hooked
	bash bench/soak.sh build-bench/tests/tools/quellmark_hooked $${SOAK_SECONDS:-600}

clean:
	rm -rf $(BUILD) $(TEST_BUILD) build-bench $(PACKAGE_BUILD)
