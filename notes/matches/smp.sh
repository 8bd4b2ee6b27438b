#!/bin/bash
# smp.sh BIN_A THREADS_A BIN_B THREADS_B GAMES TAG CORES CONC [TC]: velmora against velmora at two thread counts
cd "$(dirname "$0")"  # games and logs land here; engines are paths relative to it
A=$1; TA=$2; B=$3; TB=$4; N=$5; TAG=$6; CORES=$7; C=$8; TC=${9:-10+0.1}
taskset -c $CORES "${CUTECHESS:-../../../shared/tools/cutechess-cli}" \
  -engine cmd=$A proto=uci name=a-t$TA option.Threads=$TA option.Hash=256 \
  -engine cmd=$B proto=uci name=b-t$TB option.Threads=$TB option.Hash=256 \
  -each tc=$TC -games 2 -rounds $((N/2)) -repeat -concurrency $C -recover \
  -openings file=openings36.pgn format=pgn order=sequential \
  -pgnout smp-$TAG.pgn
