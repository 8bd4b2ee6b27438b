#!/bin/bash
# ponder.sh TC GAMES TAG CORES CONC: velmora 4 threads, Ponder, Hash 256 vs gnuchess --uci
cd "$(dirname "$0")"  # games and logs land here; engines are paths relative to it
TC=$1; N=$2; TAG=$3; CORES=$4; C=$5
taskset -c $CORES "${CUTECHESS:-../../../shared/tools/cutechess-cli}" \
  -engine cmd=${BIN:-./velmora-main} proto=uci name=velmora-t4 option.Threads=4 option.Hash=256 option.Ponder=true ponder \
  -engine cmd=/usr/games/gnuchess arg=--uci proto=uci name=gnuchess \
  -each tc=$TC -games 2 -rounds $((N/2)) -repeat -concurrency $C -recover \
  -openings file=openings36.pgn format=pgn order=sequential \
  -pgnout ponder-$TAG.pgn
