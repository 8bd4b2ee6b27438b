#!/usr/bin/env bash
# Plays Velmora II under xboard's match mode against Fairy-Max and checks the
# games: no illegal move, no false illegal-move claim, no time forfeit, no
# crash. Usage: xboard_match.sh ENGINE [GAMES] [uci]
# With "uci" the engine is driven in UCI mode through polyglot.
set -euo pipefail
engine=$(readlink -f "$1")
games=${2:-10}
mode=${3:-xboard}
work=$(mktemp -d /tmp/velmora-match.XXXXXX)
trap 'rm -rf "$work"' EXIT
export PATH="$PATH:/usr/games"

# The engine runs through a wrapper that records how each process ended.
cat > "$work/engine.sh" <<WRAP
#!/usr/bin/env bash
"$engine"
echo \$? >> "$work/status"
WRAP
chmod +x "$work/engine.sh"

if [ "$mode" = uci ]; then
  cat > "$work/polyglot.ini" <<INI
[PolyGlot]
EngineCommand = $work/engine.sh
EngineDir = $work
Log = false
INI
  first=(-fcp "polyglot $work/polyglot.ini" -fd "$work")
else
  first=(-fcp "$work/engine.sh" -fd "$work")
fi

# Fairy-Max stops answering after the "computer" command that xboard sends
# to an engine facing another engine, so xboard sends it nothing there.
cd "$work"
# xboard does not always exit after the last game, so the script waits for
# the games in the PGN file and then ends the match itself.
setsid xvfb-run -a xboard -noGUI -mg "$games" -tc 0:05 -inc 0.05 \
  "${first[@]}" -scp fairymax -sd "$work" \
  -sgf "$work/games.pgn" -autoCallFlag true -xponder -saveSettingsOnExit false \
  -matchPause 500 -secondComputerString "" >"$work/xboard.log" 2>&1 &
match=$!
for _ in $(seq 1 $((games * 60))); do
  sleep 1
  done_games=$(grep -c '^\[Result "[01]' "$work/games.pgn" 2>/dev/null || true)
  [ "${done_games:-0}" -ge "$games" ] && break
  kill -0 "$match" 2>/dev/null || break
done
sleep 2
kill -- -"$match" 2>/dev/null || true
wait "$match" 2>/dev/null || true

pgn="$work/games.pgn"
if [ ! -s "$pgn" ]; then
  echo "no games were saved"; cat "$work/xboard.log"; exit 1
fi
played=$(grep -c '^\[Result ' "$pgn" || true)
echo "games played: $played"
grep -E '^\[(White|Black|Result) ' "$pgn" | paste - - - || true
fail=0
if [ "$played" -lt "$games" ]; then echo "only $played of $games games"; fail=1; fi
if grep -n -i -E 'illegal|forfeit|on time|time ?out|flag|crash|disconnect|exit|abort|error' "$pgn"; then
  echo "a game ended abnormally"; fail=1
fi
if grep -q '^\[Result "\*"\]' "$pgn"; then echo "an unfinished game"; fail=1; fi
if [ -f "$work/status" ]; then
  bad=$(grep -v -x '1' "$work/status" || true)
  if [ -n "$bad" ]; then echo "engine exit statuses: $(tr '\n' ' ' < "$work/status")"; fail=1; fi
fi
[ $fail -eq 0 ] && echo "match ok"
exit $fail
