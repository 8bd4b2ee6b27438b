# Convenience wrapper around CMake.
#   make play   build the engine (Release) and start the console dialogue
#   make test   build everything (Release) and run every test, slow ones included
#   make quick  the same without the tests labelled slow
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all build play test quick clean

all: build

# Profile-guided build: a training copy of the developer's tool runs a short
# bench and leaves its profile in $(PROFILE); the Release build is optimised
# with it. The training runs again whenever a source file changes. PGO=0
# builds without a profile.
PGO ?= 1
PROFILE := $(abspath $(BUILD))/profile
TRAINING := $(BUILD)-training
ENGINE_FILES := CMakeLists.txt $(wildcard position/* movegen/* eval/* search/* frontend/* tools/*)
ifeq ($(PGO),1)
PROFILE_FLAG := -DVELMORA_PROFILE_USE=$(PROFILE)
PROFILE_STAMP := $(PROFILE)/trained
else
PROFILE_FLAG := -DVELMORA_PROFILE_USE=
PROFILE_STAMP :=
endif

$(PROFILE)/trained: $(ENGINE_FILES)
	rm -rf $(PROFILE)
	cmake -S . -B $(TRAINING) -DCMAKE_BUILD_TYPE=Release -DVELMORA_TESTS=OFF -DVELMORA_PROFILE_GENERATE=$(PROFILE)
	cmake --build $(TRAINING) -j $(JOBS) --target velmora-tool
	$(TRAINING)/velmora-tool bench 7 >/dev/null
	touch $@

build: $(PROFILE_STAMP)
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(PROFILE_FLAG)
	cmake --build $(BUILD) -j $(JOBS)

play: $(PROFILE_STAMP)
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(PROFILE_FLAG)
	cmake --build $(BUILD) -j $(JOBS) --target velmora
	@# The engine ends with status 1 on every exit, as its protocol peers expect.
	$(BUILD)/velmora || true

test: build
	ctest --test-dir $(BUILD) -j $(JOBS) --output-on-failure

quick: build
	ctest --test-dir $(BUILD) -j $(JOBS) --output-on-failure -LE slow

clean:
	rm -rf $(BUILD) $(TRAINING)
