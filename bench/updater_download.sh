#!/usr/bin/env bash
# Download + signature check of a 200 MB installer on loopback: the updater (bench/updater_download)
# beside `curl` + `minisign -V` on the same file from the same server, alternated, RUNS times each.
# Prints every run and the medians; see docs/benchmarks.md. Needs a build in build/.
#   bench/updater_download.sh [RUNS] [SIZE_MB]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-5}
size_mb=${2:-200}
program=$root/build/bench/updater_download
[[ -x $program ]] || { echo "build first: cmake --build build --target updater_download" >&2; exit 1; }

work=$(mktemp -d)
server_pid=
cleanup() { [[ -n $server_pid ]] && kill "$server_pid" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT

head -c "${size_mb}M" /dev/urandom > "$work/installer"
minisign -G -W -p "$work/key.pub" -s "$work/key.key" >/dev/null
minisign -S -s "$work/key.key" -m "$work/installer" -x "$work/installer.minisig" >/dev/null
key_setting=$(base64 -w0 "$work/key.pub")
key_line=$(sed -n 2p "$work/key.pub")

node "$root/bench/updater_server.mjs" "$work/installer" "$work/installer.minisig" "$work/port" &
server_pid=$!
for _ in $(seq 50); do [[ -s $work/port ]] && break; sleep 0.1; done
port=$(cat "$work/port")
export TMPDIR=$work  # the updater's private file and curl's output on the same file system

now() { date +%s.%N; }
ours=() theirs=() peaks=()
for run in $(seq "$runs"); do
  line=$("$program" "http://127.0.0.1:$port/manifest.json" "$key_setting")
  seconds=$(sed -E 's/.*"seconds": ([0-9.]+).*/\1/' <<<"$line")
  peak=$(sed -E 's/.*"peak_kib": ([0-9]+).*/\1/' <<<"$line")
  messages=$(sed -E 's/.*"messages": ([0-9]+).*/\1/' <<<"$line")
  ours+=("$seconds") peaks+=("$peak")

  start=$(now)
  curl -s -o "$work/fetched" "http://127.0.0.1:$port/installer"
  minisign -V -q -P "$key_line" -m "$work/fetched" -x "$work/installer.minisig"
  tool=$(awk -v a="$start" -v b="$(now)" 'BEGIN {printf "%.3f", b - a}')
  theirs+=("$tool")
  rm -f "$work/fetched"
  echo "run $run: updater $seconds s (peak RSS ${peak} KiB, $messages progress messages), curl + minisign -V ${tool} s"
done

median() { printf '%s\n' "$@" | sort -g | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }
m_ours=$(median "${ours[@]}")
m_theirs=$(median "${theirs[@]}")
echo "median over $runs runs of ${size_mb} MB: updater ${m_ours} s, curl + minisign -V ${m_theirs} s," \
  "speed ratio $(awk -v a="$m_theirs" -v b="$m_ours" 'BEGIN {printf "%.2f", a / b}') (goal >= 0.8), updater peak RSS $(median "${peaks[@]}") KiB"
printf 'FIGURE {"name": "update download + verify, %s MB", "value": "%s s (peak RSS %s KiB)", "floor": "%s s curl + minisign -V", "ratio": "speed %s", "goal": "speed ≥ 0.8"}\n' \
  "$size_mb" "$m_ours" "$(median "${peaks[@]}")" "$m_theirs" "$(awk -v a="$m_theirs" -v b="$m_ours" 'BEGIN {printf "%.2f", a / b}')"
