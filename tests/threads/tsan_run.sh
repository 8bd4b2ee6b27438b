#!/usr/bin/env bash
# Short multi-threaded searches under ThreadSanitizer: the developer's tool
# with 2, 4, 8 and 15 threads, then a UCI session that changes the thread count
# between searches, stops an infinite search, ponders with helpers, queues
# options during a search and starts a new game, and an xboard session that
# ponders and analyses with helpers and changes their count during both. Any
# report ends the run with a failure.
#   tests/threads/tsan_run.sh BUILD_DIR   (a build with -fsanitize=thread)
set -euo pipefail
build=${1:?usage: tsan_run.sh BUILD_DIR}
export TSAN_OPTIONS="halt_on_error=1 exitcode=66 ${TSAN_OPTIONS:-}"

"$build/velmora-tool" threads 2 "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1" time 1500
"$build/velmora-tool" threads 4 "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4" depth 9
"$build/velmora-tool" threads 8 "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1" time 1500
"$build/velmora-tool" threads 15 "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4" time 2000

out=$(
  {
    printf 'uci\nsetoption name Threads value 3\nposition startpos moves e2e4 e7e5\ngo movetime 700\n'
    sleep 2
    printf 'position startpos moves e2e4 e7e5 g1f3\ngo depth 7\n'
    sleep 3
    printf 'setoption name Threads value 5\nucinewgame\nposition startpos\ngo infinite\n'
    sleep 1
    printf 'stop\nsetoption name Threads value 1\ngo movetime 300\n'
    sleep 1
    printf 'setoption name Threads value 2\nposition fen 8/8/8/4k3/8/8/4P3/4K3 w - - 0 1\ngo movetime 500\n'
    sleep 2
    printf 'setoption name Threads value 4\nposition startpos moves d2d4\ngo nodes 300000\n'
    sleep 3
    printf 'position startpos moves d2d4 d7d5\ngo ponder wtime 3000 btime 3000\n'
    sleep 1
    printf 'ponderhit\n'
    sleep 2
    # "ponderhit" changes the clock only, never a limit the helpers read.
    printf 'setoption name Threads value 3\nposition startpos\ngo ponder depth 30 wtime 10000 btime 10000\n'
    sleep 1
    printf 'ponderhit\n'
    sleep 1
    printf 'stop\n'
    # A limited strength, and the lines a search answers at once or queues.
    printf 'setoption name UCI_LimitStrength value true\ngo wtime 2000 btime 2000\n'
    sleep 1
    printf 'setoption name UCI_LimitStrength value false\nsetoption name Threads value 4\ngo infinite\n'
    sleep 0.5
    printf 'isready\nsetoption name Hash value 8\nsetoption name Threads value 2\nstop\n'
    sleep 1
    printf 'quit\n'
  } | "$build/velmora"
) || { status=$?; [ "$status" -eq 1 ] || { echo "engine ended with status $status"; exit 1; }; }
moves=$(grep -c '^bestmove [a-h][1-8][a-h][1-8]' <<<"$out" || true)
echo "UCI session: $moves best moves"
[ "$moves" -eq 10 ]

out=$(
  {
    printf 'xboard\nprotover 2\ncores 3\nnew\nhard\nst 1\ne2e4\n'
    sleep 3
    printf 'cores 2\nping 1\n'
    sleep 1
    printf 'time 3000\notim 3000\ng1f3\n'
    sleep 3
    printf 'force\nanalyze\n'
    sleep 1
    printf '.\ncores 4\n'
    sleep 1
    printf 'e7e5\n.\n'
    sleep 1
    printf 'exit\nquit\n'
  } | "$build/velmora"
) || { status=$?; [ "$status" -eq 1 ] || { echo "engine ended with status $status"; exit 1; }; }
moves=$(grep -c '^move [a-h][1-8][a-h][1-8]' <<<"$out" || true)
statuses=$(grep -c '^stat01: ' <<<"$out" || true)
echo "xboard session: $moves moves, $statuses status lines"
[ "$moves" -eq 2 ] && [ "$statuses" -eq 2 ] && grep -q '^pong 1$' <<<"$out"
