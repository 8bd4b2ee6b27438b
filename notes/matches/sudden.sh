#!/bin/bash
# sudden.sh TC PONDER GAMES TAG CORES CONC (BIN=engine): velmora over xboard against fairymax at a
# sudden-death clock (3 or 1 s for the game, no increment), pondering (PONDER=hard) or not (easy);
# no time margin, so that every move the GUI counts past the clock is a loss. The engine keeps its
# default Move Overhead. The last line names the engine's time losses (timeloss.py; sumpgn.py the score).
cd "$(dirname "$0")"  # games and logs land here; engines are paths relative to it
TC=$1; P=$2; N=$3; TAG=$4; CORES=$5; C=$6
case $P in
  hard) PONDER=ponder ;;
  easy) PONDER= ;;
  *) echo "sudden.sh: PONDER is hard or easy" >&2; exit 2 ;;
esac
taskset -c $CORES "${CUTECHESS:-/work/shared/tools/cutechess-cli}" \
  -engine cmd=${BIN:-./velmora-uci} proto=xboard name=velmora $PONDER \
  -engine cmd=/usr/games/fairymax proto=xboard name=fairymax \
  -each tc=$TC -games 2 -rounds $((N/2)) -repeat -concurrency $C -recover \
  -openings file=openings36.pgn format=pgn order=sequential \
  -pgnout sudden-$TAG.pgn > sudden-$TAG.log 2>&1
python3 timeloss.py sudden-$TAG.pgn velmora
