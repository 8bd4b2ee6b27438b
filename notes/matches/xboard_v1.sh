#!/bin/bash
# xboard_v1.sh BIN GAMES [TC]: BIN over xboard against Fairy-Max as a protocol version 1 GUI
# would drive it: the engine never sees "protover" or "post" (a filter in front of it drops
# them), so cutechess-cli waits for the features in vain and speaks version 1 (no ping, no
# setboard), and no thinking output is asked for. Writes xboard_v1.pgn and xboard_v1.log.
set -e
BIN=$(readlink -f "$1")
GAMES=${2:-20}
TC=${3:-10+0.1}
HERE=$(cd "$(dirname "$0")" && pwd)
WRAP=$(mktemp /tmp/velmora-v1.XXXXXX)
printf '#!/bin/sh\ngrep --line-buffered -v -E "^(protover|post)( |$)" | %s\n' "$BIN" > "$WRAP"
chmod +x "$WRAP"
"${CUTECHESS:-$HERE/../../../shared/tools/cutechess-cli}" \
  -engine name=velmora-v1 cmd="$WRAP" proto=xboard \
  -engine name=fairymax cmd=/usr/games/fairymax proto=xboard \
  -each tc="$TC" -openings file="$HERE/openings36.pgn" format=pgn order=sequential \
  -games 2 -rounds $((GAMES / 2)) -repeat -concurrency 4 -pgnout xboard_v1.pgn -debug > xboard_v1.log 2>&1
grep -E "^Score of|^Elo" xboard_v1.log | tail -2
rm -f "$WRAP"
