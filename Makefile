# Convenience wrapper around CMake.
#   make play   build the engine (Release) and start the console dialogue
#   make test   build everything (Release) and run every test, slow ones included
#   make quick  the same without the tests labelled slow
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all build play test quick clean

all: build

build:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD) -j $(JOBS)

play:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD) -j $(JOBS) --target velmora
	@# The engine ends with status 1 on every exit, as its protocol peers expect.
	$(BUILD)/velmora || true

test: build
	ctest --test-dir $(BUILD) -j $(JOBS) --output-on-failure

quick: build
	ctest --test-dir $(BUILD) -j $(JOBS) --output-on-failure -LE slow

clean:
	rm -rf $(BUILD)
