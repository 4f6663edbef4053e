#!/usr/bin/env bash
# The executable's size (as built and stripped) and the built UI's files, raw and brotli
# (quality 11, as the build embeds them). Needs a build in build/.
#   bench/sizes.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
exe=$root/build/host/velmora
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
strip -o "$work/velmora" "$exe"
built=$(stat -c %s "$exe") stripped=$(stat -c %s "$work/velmora")
echo "executable: $built B as built, $stripped B stripped"
printf 'FIGURE {"name": "executable size", "value": "%s KB stripped", "floor": "%s MB as built (debug information)", "ratio": "", "goal": ""}\n' \
  "$((stripped / 1000))" "$(awk -v b="$built" 'BEGIN {printf "%.1f", b / 1e6}')"
raw_total=0 brotli_total=0
for file in "$root"/build/dist/index.html "$root"/build/dist/*.svg "$root"/build/dist/assets/*; do
  [[ -f $file ]] || continue
  raw=$(stat -c %s "$file") packed=$(brotli -c -q 11 "$file" | wc -c)
  raw_total=$((raw_total + raw)) brotli_total=$((brotli_total + packed))
  echo "$(basename "$file"): $raw B raw, $packed B brotli"
done
printf 'FIGURE {"name": "built UI, all files", "value": "%s B raw, %s B brotli", "floor": "", "ratio": "", "goal": "script ≤ 712 KB raw / 202 KB brotli"}\n' \
  "$raw_total" "$brotli_total"
