#!/usr/bin/env bash
# The build a distributed testing framework's worker makes: a fresh clone,
# "make -j EXE=PATH CXX=g++" at its root, the engine at PATH, then several
# "PATH bench" at once, each within 60 s and all with the same node count
# on their last line "N nodes N nps".
# Usage: tests/package/distributed_build.sh [SOURCE_DIR]
set -euo pipefail
source_dir=$(cd "${1:-$(dirname "$0")/../..}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
git clone -q "$source_dir" "$work/clone"
make -C "$work/clone" -j EXE=velmora-ob CXX=g++ >"$work/build.log" 2>&1 || {
  tail -40 "$work/build.log"; echo "make -j EXE=velmora-ob CXX=g++ failed"; exit 1; }
[ -x "$work/clone/velmora-ob" ] || { echo "no engine at velmora-ob"; exit 1; }
for i in 1 2 3 4; do
  (cd "$work" && timeout 60 clone/velmora-ob bench >"bench$i.log" 2>&1; echo $? >"bench$i.status") &
done
wait
for i in 1 2 3 4; do
  [ "$(cat "$work/bench$i.status")" = 0 ] || { echo "bench $i failed or took over 60 s"; cat "$work/bench$i.log"; exit 1; }
  tail -n 1 "$work/bench$i.log" | grep -Eq '^[0-9]+ nodes [0-9]+ nps$' || { echo "bench $i: no \"N nodes N nps\" line"; exit 1; }
done
counts=$(for i in 1 2 3 4; do tail -n 1 "$work/bench$i.log" | cut -d' ' -f1; done | sort -u)
[ "$(echo "$counts" | wc -l)" = 1 ] || { echo "the benches disagree: $counts"; exit 1; }
echo "distributed testing build: ok, four benches of $counts nodes: $(for i in 1 2 3 4; do tail -n 1 "$work/bench$i.log" | cut -d' ' -f3; done | tr '\n' ' ')nps"
