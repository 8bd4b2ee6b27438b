#!/usr/bin/env bash
# Builds the Debian package once, from the committed tree copied to a
# temporary folder (dpkg-buildpackage writes its results beside the tree),
# and checks it as a packager would: its files are those of Debian's chess
# engines (the programs in /usr/games, the manual pages, README and
# copyright, the engine-list file of xboard), lintian reports no error and
# no warning, and the packaged engine runs its bench.
# Usage: tests/package/deb_check.sh [SOURCE_DIR]   (needs tools/need-packages deb)
set -euo pipefail
source_dir=$(cd "${1:-$(dirname "$0")/../..}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/velmora"
git -C "$source_dir" archive HEAD | tar -x -C "$work/velmora"
version=$(dpkg-parsechangelog -l "$work/velmora/debian/changelog" -S Version)
arch=$(dpkg --print-architecture)
(cd "$work/velmora" && dpkg-buildpackage -us -uc -b) >"$work/build.log" 2>&1 || {
  tail -40 "$work/build.log"; echo "dpkg-buildpackage failed"; exit 1; }
deb="$work/velmora_${version}_${arch}.deb"
[ -f "$deb" ] || { ls "$work"; echo "no $(basename "$deb")"; exit 1; }

files=$(dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|; s|/$||' | grep -v '^/\?$' | LC_ALL=C sort)
expected="/usr
/usr/games
/usr/games/velmora
/usr/games/velmora-tool
/usr/share
/usr/share/doc
/usr/share/doc/velmora
/usr/share/doc/velmora/README.md.gz
/usr/share/doc/velmora/changelog.gz
/usr/share/doc/velmora/copyright
/usr/share/games
/usr/share/games/plugins
/usr/share/games/plugins/xboard
/usr/share/games/plugins/xboard/velmora.eng
/usr/share/man
/usr/share/man/man6
/usr/share/man/man6/velmora-tool.6.gz
/usr/share/man/man6/velmora.6.gz"
if [ "$files" != "$expected" ]; then
  echo "the package's files:"; echo "$files"; echo "expected:"; echo "$expected"
  exit 1
fi

# Errors and warnings fail; each accepted one has an override with its
# reason in debian/.
lintian --allow-root --fail-on error,warning --tag-display-limit 0 "$work"/velmora_"${version}"_"${arch}".changes

dpkg-deb -x "$deb" "$work/root"
file "$work/root/usr/games/velmora" | grep -q 'pie executable' || { echo "the packaged engine is not PIE"; exit 1; }
"$work/root/usr/games/velmora" --version
"$work/root/usr/games/velmora" bench 5 | tail -n 1 | grep -E '^[0-9]+ nodes [0-9]+ nps$'
echo "Debian package $(basename "$deb"): ok"
