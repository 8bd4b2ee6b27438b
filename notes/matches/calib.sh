#!/bin/bash
# calib.sh ELO THREADS GAMES TAG CORES CONC [full]: limited velmora vs limited stockfish at the same Elo
# BIN=engine, TC=time control (10+0.1), START=first opening (1), CUTECHESS=match runner.
cd "$(dirname "$0")"  # games and logs land here; engines are paths relative to it
ELO=$1; TH=$2; N=$3; TAG=$4; CORES=$5; C=$6
LIM="option.UCI_LimitStrength=true option.UCI_Elo=$ELO"
[ "${7:-}" = full ] && LIM=""
# The runner lies beside the project: two levels above a worktree under wt/, one above main.
CC=${CUTECHESS:-../../../shared/tools/cutechess-cli}
[ -x "$CC" ] || CC=../../../../shared/tools/cutechess-cli
taskset -c $CORES "$CC" \
  -engine cmd=${BIN:-./velmora-main} proto=uci name=velmora-$ELO-t$TH option.Threads=$TH option.Hash=64 $LIM \
  -engine cmd=/usr/games/stockfish proto=uci name=sf-$ELO option.Threads=1 option.Hash=16 option.UCI_LimitStrength=true option.UCI_Elo=$ELO \
  -each tc=${TC:-10+0.1} -games 2 -rounds $((N/2)) -repeat -concurrency $C -recover \
  -openings file=openings36.pgn format=pgn order=sequential start=${START:-1} \
  -pgnout calib-$TAG.pgn
