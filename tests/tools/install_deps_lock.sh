#!/usr/bin/env bash
# install-deps.sh against a stand-in apt-get: it waits while another apt holds the lock and then
# installs, gives up with apt's own words when the lock stays taken, and stops at once on any
# other failure.
set -euo pipefail
script=$1
fake=$(mktemp -d)
trap 'rm -rf "$fake"' EXIT
# One package is missing; apt-get fails with the lock message while $fake/locked-for counts down.
cat >"$fake/dpkg-query" <<'STUB'
#!/usr/bin/env bash
[[ " $* " == *" cmake "* ]] && exit 1
echo "install ok installed"
STUB
cat >"$fake/apt-get" <<'STUB'
#!/usr/bin/env bash
dir=$(dirname "$0")
echo "$*" >>"$dir/calls"
if [[ -f $dir/broken ]]; then echo "E: Unable to locate package cmake" >&2; exit 100; fi
left=$(cat "$dir/locked-for")
if [[ $left -ne 0 ]]; then
  echo $((left - 1)) >"$dir/locked-for"
  echo "E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 4242 (apt-get)" >&2
  exit 100
fi
STUB
printf '#!/usr/bin/env bash\nexec "$@"\n' >"$fake/sudo"
chmod +x "$fake"/*
run() { PATH="$fake:$PATH" LOCK_POLL_SECONDS=0 LOCK_WAIT_SECONDS=${1} bash "$script" 2>&1; }

echo 3 >"$fake/locked-for"
out=$(run 60) || { echo "FAIL: the install gave up while the lock was only briefly held: $out"; exit 1; }
[[ $(grep -c "waiting for it" <<<"$out") -eq 1 ]] || { echo "FAIL: the wait is not said once: $out"; exit 1; }
grep -q "install -y" "$fake/calls" || { echo "FAIL: nothing installed after the wait"; exit 1; }

: >"$fake/calls"
echo 1000000 >"$fake/locked-for"
if out=$(run 1); then echo "FAIL: a lock held for ever was reported as success"; exit 1; fi
grep -q "Could not get lock" <<<"$out" || { echo "FAIL: apt's reason is missing: $out"; exit 1; }

: >"$fake/calls"
touch "$fake/broken"
if out=$(run 60); then echo "FAIL: a failed apt-get was reported as success"; exit 1; fi
[[ $(wc -l <"$fake/calls") -eq 1 ]] || { echo "FAIL: another failure than the lock was retried"; exit 1; }
grep -q "Unable to locate package" <<<"$out" || { echo "FAIL: apt's reason is missing: $out"; exit 1; }
echo "install-deps: waits for a held lock, gives up on one held for ever, stops on other failures"
