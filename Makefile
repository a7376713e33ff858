# SPDX-License-Identifier: GPL-3.0-or-later
# Front door: `make run` and `make test` install what is missing, build and run.
BUILD ?= build
TEST_BUILD ?= build-test

.PHONY: all deps build run test bench soak clean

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

clean:
	rm -rf $(BUILD) $(TEST_BUILD) build-bench
