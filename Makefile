# Convenience wrapper around CMake.
#   make          the engine alone, in its fastest build (profile-guided
#                 Release), at build/velmora; with EXE=PATH a copy at PATH
#                 too, and CXX=COMPILER builds with that compiler, as the
#                 workers of distributed testing frameworks build an engine:
#                 make -j EXE=PATH CXX=g++
#   make play     build the engine (Release) and start the console dialogue
#   make test     build everything (Release) and run every test, slow ones included
#   make quick    the same without the tests labelled slow
#   make install  install the engine, the tool, their manual pages and
#                 the engine-list file by which xboard finds the engine
#   make uninstall  remove what make install installed
#   make deb      the Debian package velmora_VERSION_ARCH.deb, in the folder
#                 above this one (dpkg-buildpackage -us -uc -b)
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
# make install writes here the folders it created, which make uninstall
# removes again (and no other).
RECORDDIR ?= $(PREFIX)/share/games/velmora
RECORD := $(RECORDDIR)/installed-folders
EXE ?=
# More CMake settings for every build of the engine, the training one too
# (the Debian package: -DVELMORA_FIXED_ADDRESSES=OFF).
CMAKE_FLAGS ?=

.DEFAULT_GOAL := all
.PHONY: all build engine packages-play packages-test play test quick install uninstall deb clean

# A compiler named on the command line or in the environment (CXX=g++) is
# the one CMake builds with; make's built-in default leaves CMake's choice.
ifneq ($(origin CXX),default)
COMPILER_FLAG := -DCMAKE_CXX_COMPILER=$(CXX)
endif

# Profile-guided build: a training copy of the developer's tool runs a short
# bench and leaves its profile in $(PROFILE); the Release build is optimised
# with it. The training runs again whenever a source file changes. PGO=0
# builds without a profile; clang builds without one (its profiles are of
# another kind).
ifneq ($(findstring clang,$(shell $(CXX) --version 2>/dev/null)),)
PGO ?= 0
else
PGO ?= 1
endif
PROFILE := $(abspath $(BUILD))/profile
TRAINING := $(BUILD)-training
ENGINE_FILES := CMakeLists.txt $(wildcard position/* movegen/* eval/* search/* game/* console/* xboard/* uci/* program/* tools/*)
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
	cmake -S . -B $(TRAINING) -DCMAKE_BUILD_TYPE=Release -DVELMORA_TESTS=OFF -DVELMORA_PROFILE_GENERATE=$(PROFILE) -DVELMORA_LTO_JOBS=$(JOBS) $(COMPILER_FLAG) $(CMAKE_FLAGS)
	cmake --build $(TRAINING) -j $(JOBS) --target velmora-tool
	$(TRAINING)/velmora-tool bench 7 >/dev/null
	touch $@

# The default target: the engine alone (no tool, no tests, no test
# framework), and its copy at EXE when that is given.
all: $(PROFILE_STAMP)
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DVELMORA_TESTS=OFF $(PROFILE_FLAG) $(COMPILER_FLAG) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS) --target velmora
ifneq ($(EXE),)
	cp $(BUILD)/velmora $(EXE)
endif

# Everything: the engine, the tool and the tests.
build: $(PROFILE_STAMP)
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DVELMORA_TESTS=ON $(PROFILE_FLAG) -DVELMORA_LTO_JOBS=$(JOBS) $(COMPILER_FLAG) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

# The engine and the tool alone: no test framework needed.
engine: $(PROFILE_STAMP)
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DVELMORA_TESTS=OFF $(PROFILE_FLAG) -DVELMORA_LTO_JOBS=$(JOBS) $(COMPILER_FLAG) $(CMAKE_FLAGS)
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

# Before it creates a folder, install notes it in $(RECORD) (below DESTDIR,
# deepest first, kept across installs), so that uninstall removes exactly
# the folders the installs created: /usr/local/games and the other folders
# a system had before stay, even when the engine's files were their only
# ones.
install:
	@test -x $(BUILD)/velmora && test -x $(BUILD)/velmora-tool || $(MAKE) --no-print-directory engine
	@new=$$(for dir in $(BINDIR) $(MANDIR) $(PLUGINDIR) $(RECORDDIR); do \
	  while [ "$$dir" != / ] && [ "$$dir" != . ] && [ ! -d "$(DESTDIR)$$dir" ]; do \
	    echo "$$dir"; dir=$$(dirname "$$dir"); \
	  done; \
	done); \
	old=$$(cat "$(DESTDIR)$(RECORD)" 2>/dev/null || true); \
	install -d $(DESTDIR)$(BINDIR) $(DESTDIR)$(MANDIR) $(DESTDIR)$(PLUGINDIR) $(DESTDIR)$(RECORDDIR) && \
	printf '%s\n' $$old $$new | LC_ALL=C sort -ru >"$(DESTDIR)$(RECORD)"
	install -m 755 $(BUILD)/velmora $(BUILD)/velmora-tool $(DESTDIR)$(BINDIR)
	install -m 644 man/velmora.6 man/velmora-tool.6 $(DESTDIR)$(MANDIR)
	install -m 644 packaging/velmora.eng $(DESTDIR)$(PLUGINDIR)

# Removes the installed files, then each folder the record names once it is
# empty. Without a record (an install by an older Makefile) only the files
# go.
uninstall:
	rm -f $(DESTDIR)$(BINDIR)/velmora $(DESTDIR)$(BINDIR)/velmora-tool
	rm -f $(DESTDIR)$(MANDIR)/velmora.6 $(DESTDIR)$(MANDIR)/velmora-tool.6
	rm -f $(DESTDIR)$(PLUGINDIR)/velmora.eng
	@if [ -f "$(DESTDIR)$(RECORD)" ]; then \
	  folders=$$(cat "$(DESTDIR)$(RECORD)"); rm -f "$(DESTDIR)$(RECORD)"; \
	  for dir in $$folders; do rmdir "$(DESTDIR)$$dir" 2>/dev/null || true; done; \
	fi

# The Debian package (debian/), unsigned, in the folder above this one;
# tools/need-packages deb installs what it needs.
deb:
	@tools/need-packages deb
	dpkg-buildpackage -us -uc -b

clean:
	rm -rf $(BUILD) $(TRAINING)
