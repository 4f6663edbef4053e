#!/usr/bin/env bash
# Killed store writes and long document names (bench/store_kills.cpp), built against the
# file layer of the working tree, or of a git revision given as the argument (for the
# figures before a change). Usage: bench/store_kills.sh [revision] [trials]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
rev=${1:-}
trials=${2:-40}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/platform" "$work/base"
take() {  # take <path in the repository> <destination>
  if [[ -n $rev ]]; then git -C "$root" show "$rev:$1" >"$2"; else cp "$root/$1" "$2"; fi
}
take host/src/platform/files.h "$work/platform/files.h"
take host/src/platform/linux/files.cpp "$work/files.cpp"
take host/src/base/result.h "$work/base/result.h"
flags=()
grep -q remove_stale_temporaries "$work/platform/files.h" || flags+=(-DWITHOUT_START_CLEANUP)
g++ -std=c++20 -O2 -I"$work" "${flags[@]+"${flags[@]}"}" "$root/bench/store_kills.cpp" "$work/files.cpp" -o "$work/store_kills"
"$work/store_kills" "$trials"
