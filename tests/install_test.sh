#!/usr/bin/env bash
# make install into a staging folder puts every file where a Debian system
# expects it; make uninstall then removes those files and the folders the
# install created, and keeps every folder that was there before, empty or
# not (a fresh Debian has /usr/local/games and /usr/local/share/man empty,
# and /usr/local/man pointing at the latter).
# Usage: install_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir=$1
build_dir=$2
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
run() { make -s -C "$source_dir" "$@" DESTDIR="$stage" BUILD="$build_dir" >/dev/null; }
# Everything below the staging folder, folders with a trailing slash.
tree() { (cd "$stage" && find . -mindepth 1 \( -type d -printf '%P/\n' \) -o -printf '%P\n' | LC_ALL=C sort); }
fail() { echo "$1:"; tree; exit 1; }

# Into an empty folder: the files where Debian's peers put theirs; the
# uninstall leaves the folder empty again.
run install PREFIX=/usr
expected="usr/games/velmora
usr/games/velmora-tool
usr/share/games/plugins/xboard/velmora.eng
usr/share/games/velmora/installed-folders
usr/share/man/man6/velmora-tool.6
usr/share/man/man6/velmora.6"
installed=$(cd "$stage" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
if [ "$installed" != "$expected" ]; then
  echo "installed files:"; echo "$installed"; echo "expected:"; echo "$expected"
  exit 1
fi
[ -x "$stage/usr/games/velmora" ] || { echo "velmora is not executable"; exit 1; }
run uninstall PREFIX=/usr
[ -z "$(tree)" ] || fail "left behind after make uninstall"

# On a fresh Debian's /usr/local, installed twice: the folders that were
# there stay (empty), the link stays, the folders the installs made go.
mkdir -p "$stage/usr/local/games" "$stage/usr/local/share/man"
ln -s share/man "$stage/usr/local/man"
before=$(tree)
run install PREFIX=/usr/local
run install PREFIX=/usr/local
[ -f "$stage/usr/local/share/man/man6/velmora.6" ] || fail "no manual page"
run uninstall PREFIX=/usr/local
[ "$(tree)" = "$before" ] || { echo "before:"; echo "$before"; fail "after uninstall"; }
rm -rf "${stage:?}"/usr

# Installed beside other programs, uninstall removes only its own files and
# keeps the folders they share.
mkdir -p "$stage/usr/games" "$stage/usr/share/man/man6"
touch "$stage/usr/games/other" "$stage/usr/share/man/man6/other.6"
run install PREFIX=/usr
run uninstall PREFIX=/usr
left=$(cd "$stage" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
if [ "$left" != "usr/games/other
usr/share/man/man6/other.6" ]; then
  echo "after uninstall beside other files:"; echo "$left"
  exit 1
fi
echo "install and uninstall: ok"
