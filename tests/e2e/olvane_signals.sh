#!/usr/bin/env bash
# The game ended from outside while it runs: SIGTERM or SIGHUP (the terminal closed) headless with
# --record, or its X server killed under it. Each must end the game through its shut-down: exit
# code 0, the Destructer and Complete lines once each, and the recording written (signals); the
# lost display logged. Usage: olvane_signals.sh OLVANE term|hup|xloss
set -uo pipefail
exe=$1
mode=$2

if [[ $mode == xloss ]] && ! command -v Xvfb >/dev/null; then
  echo "SKIPPED: Xvfb is not installed (Debian package xvfb)"
  exit 77
fi

dir=$(mktemp -d)
xvfb=
game=
cleanup() {
  [[ -n $game ]] && kill -KILL "$game" 2>/dev/null
  [[ -n $xvfb ]] && kill -KILL "$xvfb" 2>/dev/null
  rm -rf "$dir"
}
trap cleanup EXIT
cp -a "$(dirname "$exe")/." "$dir/"
rm -rf "$dir/Log"

# Waits (60 s at most) until the file exists and holds the text.
wait_for() {
  for _ in $(seq 600); do
    grep -qsF -- "$2" $1 && return 0
    sleep 0.1
  done
  echo "gave up waiting for '$2' in $1"
  return 1
}

if [[ $mode == xloss ]]; then
  Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x1024x24 3>"$dir/display" 2>/dev/null &
  xvfb=$!
  # Xvfb writes its display number once it accepts clients.
  for _ in $(seq 600); do
    [[ -s $dir/display ]] && break
    sleep 0.1
  done
  [[ -s $dir/display ]] || { echo "Xvfb did not start"; exit 1; }
  display=":$(head -n1 "$dir/display")"
  (cd /tmp && exec env -u TARN_HEADLESS DISPLAY="$display" timeout 60 "$dir/olvane") &
  game=$!
else
  (cd /tmp && exec env TARN_HEADLESS=1 timeout 60 "$dir/olvane" --record "$dir/session.replay") &
  game=$!
fi

wait_for "$dir/Log/*.alaram" "Main::Constructer Start Olvane Success" || exit 1
case $mode in
  term) kill -TERM "$game" ;;
  hup) kill -HUP "$game" ;;
  xloss) kill -KILL "$xvfb" ;;
esac
wait "$game"
status=$?
game=
if [[ $status -ne 0 ]]; then
  echo "olvane ($mode) exited with $status"
  exit 1
fi

alarm=$(cat "$dir"/Log/*.alaram 2>/dev/null)
for line in "Main::Destructer Olvane" "Tarn::EnvironmentManager::~EnvironmentManager Complete"; do
  count=$(grep -c -F $'\t'"$line" <<<"$alarm")
  if [[ $count -ne 1 ]]; then
    echo "expected the line '$line' once in the alaram log, found it $count times:"
    echo "$alarm"
    exit 1
  fi
done
if [[ $mode == xloss ]]; then
  if ! grep -qF "TarnView::EnvironmentDirectX::Loop the connection to the display $display was lost" "$dir"/Log/*.error; then
    echo "the lost display was not logged:"
    cat "$dir"/Log/*.error
    exit 1
  fi
elif [[ ! -s $dir/session.replay ]] || ! grep -q '^wait ' "$dir/session.replay"; then
  echo "the recording was not written"
  exit 1
fi
echo "olvane ($mode): shut down, exit code 0"
