#!/bin/bash
# peer.sh BIN THREADS PEER GAMES TAG CORES CONC [TC]: velmora at a thread count (Hash 256, no pondering)
# against a peer: PEER is phalanx (run as `phalanx -l-`) or gnuchess (run as `gnuchess --uci`)
cd "$(dirname "$0")"  # games and logs land here; engines are paths relative to it
A=$1; T=$2; P=$3; N=$4; TAG=$5; CORES=$6; C=$7; TC=${8:-10+0.1}
case $P in
  phalanx)  PEER=(cmd=/usr/games/phalanx arg=-l- proto=xboard name=phalanx) ;;
  gnuchess) PEER=(cmd=/usr/games/gnuchess arg=--uci proto=uci name=gnuchess) ;;
  *) echo "peer.sh: unknown peer $P" >&2; exit 2 ;;
esac
taskset -c $CORES "${CUTECHESS:-../../../shared/tools/cutechess-cli}" \
  -engine cmd=$A proto=uci name=velmora-t$T option.Threads=$T option.Hash=256 \
  -engine "${PEER[@]}" \
  -each tc=$TC -games 2 -rounds $((N/2)) -repeat -concurrency $C -recover \
  -openings file=openings36.pgn format=pgn order=sequential \
  -pgnout peer-$TAG.pgn
