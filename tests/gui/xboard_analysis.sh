#!/usr/bin/env bash
# Starts xboard headless in Analysis mode on a position with the engine as
# its first engine and records, with times, every line xboard sends and
# every line the engine answers. The lines xboard sent are what the test
# ProtocolAnalysis.XboardSessionReplayed replays.
# Usage: xboard_analysis.sh ENGINE [SECONDS] [LOG]
set -euo pipefail
engine=$(readlink -f "$1")
seconds=${2:-9}
log=$(readlink -f "${3:-xboard-analysis.log}")
work=$(mktemp -d /tmp/velmora-analysis.XXXXXX)
trap 'rm -rf "$work"' EXIT
export PATH="$PATH:/usr/games"
: > "$log"

# The engine runs behind a relay that writes both directions to the log.
cat > "$work/relay.py" <<PY
import subprocess, sys, threading, time
log = open("$log", "a", buffering=1)
engine = subprocess.Popen(["$engine"], stdin=subprocess.PIPE, stdout=subprocess.PIPE, bufsize=0)
start = time.time()
def answers():
    for line in iter(engine.stdout.readline, b""):
        sys.stdout.buffer.write(line)
        sys.stdout.flush()
        log.write("%.3f < %s" % (time.time() - start, line.decode(errors="replace")))
threading.Thread(target=answers, daemon=True).start()
for line in iter(sys.stdin.buffer.readline, b""):
    log.write("%.3f > %s" % (time.time() - start, line.decode(errors="replace")))
    engine.stdin.write(line)
    engine.stdin.flush()
engine.stdin.close()
engine.wait()
PY
printf '#!/usr/bin/env bash\nexec python3 -u %s\n' "$work/relay.py" > "$work/engine.sh"
chmod +x "$work/engine.sh"
echo "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4" > "$work/position.fen"

# Periodic updates make xboard send "." every two seconds.
cd "$work"
timeout "$seconds" xvfb-run -a xboard -fcp "$work/engine.sh" -fd "$work" -initialMode Analysis \
  -lpf "$work/position.fen" -periodicUpdates true -saveSettingsOnExit false -xponder >"$work/xboard.log" 2>&1 || true
grep -q '^[0-9.]* < stat01: ' "$log" || { echo "no status line in $log"; cat "$work/xboard.log"; exit 1; }
echo "session recorded in $log"
