# Convenience wrapper around CMake.
#   make play     build the engine (Release) and start the console dialogue
#   make test     build everything (Release) and run every test, slow ones included
#   make quick    the same without the tests labelled slow
#   make install  install the engine, the tool, their manual pages and
#                 the engine-list file by which xboard finds the engine
#   make uninstall  remove what make install installed
# play and test first install the Debian packages they lack (as root) or
# name them; play needs no test framework, the tests are built only by the
# targets that run them.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX ?= /usr/local
BINDIR ?= $(PREFIX)/games
MANDIR ?= $(PREFIX)/share/man/man6
# Debian's chess engines leave a file here that names the engine and the
# variants it plays; xboard lists the installed engines from these files.
PLUGINDIR ?= $(PREFIX)/share/games/plugins/xboard

.PHONY: all build engine packages-play packages-test play test quick install uninstall clean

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
	@echo "Profile training: a first build takes a minute or two."
	rm -rf $(PROFILE)
	cmake -S . -B $(TRAINING) -DCMAKE_BUILD_TYPE=Release -DVELMORA_TESTS=OFF -DVELMORA_PROFILE_GENERATE=$(PROFILE) -DVELMORA_LTO_JOBS=$(JOBS)
	cmake --build $(TRAINING) -j $(JOBS) --target velmora-tool
	$(TRAINING)/velmora-tool bench 7 >/dev/null
	touch $@

build: $(PROFILE_STAMP)
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DVELMORA_TESTS=ON $(PROFILE_FLAG) -DVELMORA_LTO_JOBS=$(JOBS)
	cmake --build $(BUILD) -j $(JOBS)

# The engine and the tool alone: no test framework needed.
engine: $(PROFILE_STAMP)
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DVELMORA_TESTS=OFF $(PROFILE_FLAG) -DVELMORA_LTO_JOBS=$(JOBS)
	cmake --build $(BUILD) -j $(JOBS) --target velmora velmora-tool

packages-play:
	@tools/need-packages play

packages-test:
	@tools/need-packages test

play: packages-play
	@$(MAKE) --no-print-directory engine
	@# The engine ends with status 1 on every exit (most other engines end with 0).
	$(BUILD)/velmora || true

test: packages-test
	@$(MAKE) --no-print-directory build
	ctest --test-dir $(BUILD) -j $(JOBS) --output-on-failure

quick: packages-test
	@$(MAKE) --no-print-directory build
	ctest --test-dir $(BUILD) -j $(JOBS) --output-on-failure -LE slow

install:
	@test -x $(BUILD)/velmora && test -x $(BUILD)/velmora-tool || $(MAKE) --no-print-directory engine
	install -d $(DESTDIR)$(BINDIR) $(DESTDIR)$(MANDIR) $(DESTDIR)$(PLUGINDIR)
	install -m 755 $(BUILD)/velmora $(BUILD)/velmora-tool $(DESTDIR)$(BINDIR)
	install -m 644 man/velmora.6 man/velmora-tool.6 $(DESTDIR)$(MANDIR)
	install -m 644 packaging/velmora.eng $(DESTDIR)$(PLUGINDIR)

# Removes the installed files, then every folder of their paths that is left
# empty (up to and including PREFIX: a staging folder ends as it began).
uninstall:
	rm -f $(DESTDIR)$(BINDIR)/velmora $(DESTDIR)$(BINDIR)/velmora-tool
	rm -f $(DESTDIR)$(MANDIR)/velmora.6 $(DESTDIR)$(MANDIR)/velmora-tool.6
	rm -f $(DESTDIR)$(PLUGINDIR)/velmora.eng
	@for dir in $(BINDIR) $(MANDIR) $(PLUGINDIR); do \
	  while [ -n "$$dir" ] && [ "$$dir" != "/" ] && [ "$$dir" != "$(patsubst %/,%,$(dir $(PREFIX)))" ]; do \
	    rmdir --ignore-fail-on-non-empty "$(DESTDIR)$$dir" 2>/dev/null || true; \
	    dir=$$(dirname "$$dir"); \
	  done; \
	done

clean:
	rm -rf $(BUILD) $(TRAINING)
