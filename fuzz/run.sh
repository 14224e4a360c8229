#!/bin/sh
# Builds the fuzz targets with clang, writes a seed corpus and runs each target for a fixed
# time (default 60 s). Exits non-zero when a target finds a crash; the crashing input is
# left in build-fuzz/ as crash-*.
set -eu
seconds=${1:-60}
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-fuzz"
CC=clang CXX=clang++ cmake -S "$root/fuzz" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j2
"$build/make_seeds" "$build/seeds"
cd "$build"
for target in wave swf swf_patch jpeg; do
    mkdir -p "corpus/$target"
    echo "fuzz_$target: $seconds s"
    "./fuzz_$target" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 \
        -print_final_stats=1 "corpus/$target" "seeds/${target%%_*}"
done
