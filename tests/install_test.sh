#!/usr/bin/env bash
# make install into a staging folder puts every file where a Debian system
# expects it; make uninstall then leaves the folder as empty as it was.
# Usage: install_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir=$1
build_dir=$2
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
make -s -C "$source_dir" install DESTDIR="$stage" PREFIX=/usr BUILD="$build_dir" >/dev/null
expected="usr/games/velmora
usr/games/velmora-tool
usr/share/games/plugins/xboard/velmora.eng
usr/share/man/man6/velmora-tool.6
usr/share/man/man6/velmora.6"
installed=$(cd "$stage" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
if [ "$installed" != "$expected" ]; then
  echo "installed files:"; echo "$installed"; echo "expected:"; echo "$expected"
  exit 1
fi
[ -x "$stage/usr/games/velmora" ] || { echo "velmora is not executable"; exit 1; }
make -s -C "$source_dir" uninstall DESTDIR="$stage" PREFIX=/usr BUILD="$build_dir" >/dev/null
left=$(cd "$stage" && find . -mindepth 1)
if [ -n "$left" ]; then
  echo "left behind after make uninstall:"; echo "$left"
  exit 1
fi
# Installed beside other programs, uninstall removes only its own files and
# keeps the folders they share.
mkdir -p "$stage/usr/games" "$stage/usr/share/man/man6"
touch "$stage/usr/games/other" "$stage/usr/share/man/man6/other.6"
make -s -C "$source_dir" install DESTDIR="$stage" PREFIX=/usr BUILD="$build_dir" >/dev/null
make -s -C "$source_dir" uninstall DESTDIR="$stage" PREFIX=/usr BUILD="$build_dir" >/dev/null
left=$(cd "$stage" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
if [ "$left" != "usr/games/other
usr/share/man/man6/other.6" ]; then
  echo "after uninstall beside other files:"; echo "$left"
  exit 1
fi
echo "install and uninstall: ok"
