#!/usr/bin/env bash
# Times the scan engine against the standard tools doing the same walk, on one generated
# tree with a warm cache, and reports the ratios and the memory per found record.
#   bench/scan_vs_find.sh [TREE] [FILES] [RUNS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
tree=${1:-/tmp/vistrel-bench-tree}
files=${2:-300000}
runs=${3:-5}
inspect=${INSPECT:-$here/../build/tools/vistrel-inspect}
[ -x "$inspect" ] || { echo "build first: $inspect missing" >&2; exit 1; }
command -v /usr/bin/time >/dev/null || { echo "needs /usr/bin/time (package time)" >&2; exit 1; }

[ -d "$tree" ] || python3 "$here/make_tree.py" "$tree" "$files"

scan() { "$inspect" scan "$tree" >/dev/null; }
gnufind() { find "$tree" -mindepth 1 -type d -name '.*' -prune -o -type f -printf '%s %T@ %p\n' >/dev/null; }
fd() { fdfind -u -t f -E '.*/' . "$tree" >/dev/null; }

# Median wall time in seconds of RUNS runs after one warm-up.
median() {
    local fn=$1 times=() t0 t1
    $fn
    for _ in $(seq "$runs"); do
        t0=$(date +%s.%N); $fn; t1=$(date +%s.%N)
        times+=("$(echo "$t1 - $t0" | bc -l)")
    done
    printf '%s\n' "${times[@]}" | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'
}

t_scan=$(median scan)
t_find=$(median gnufind)
if command -v fdfind >/dev/null; then t_fd=$(median fd); else t_fd=""; fi

# Memory per record: peak resident size on the tree less that on an empty folder.
empty=$(mktemp -d)
rss_empty=$(/usr/bin/time -f %M "$inspect" scan "$empty" 2>&1 >/dev/null | tail -1)
rss_tree=$(/usr/bin/time -f %M "$inspect" scan "$tree" 2>&1 >/dev/null | tail -1)
rmdir "$empty"
figures=$("$inspect" scan "$tree" | head -1)
records=$(echo "$figures" | sed 's/.*files_selected=\([0-9]*\).*/\1/')

echo "tree: $tree ($figures)"
printf 'vistrel-inspect scan   %.3f s\n' "$t_scan"
printf 'find -printf           %.3f s   ratio scan/find   %.2f\n' "$t_find" "$(echo "$t_scan / $t_find" | bc -l)"
[ -n "$t_fd" ] && printf 'fdfind                 %.3f s   ratio scan/fdfind %.2f\n' "$t_fd" "$(echo "$t_scan / $t_fd" | bc -l)"
printf 'memory per found record %.0f bytes (peak RSS %s kB on the tree, %s kB empty)\n' \
    "$(echo "($rss_tree - $rss_empty) * 1024 / $records" | bc -l)" "$rss_tree" "$rss_empty"
