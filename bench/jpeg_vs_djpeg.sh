#!/usr/bin/env bash
# Decode time of a large JPEG through the viewer's decoder against djpeg on the same file,
# in full colour (".jpeg") and quantized to 256 colours with Floyd-Steinberg (".jpg").
#   bench/jpeg_vs_djpeg.sh [RUNS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
runs=${1:-5}
inspect=${INSPECT:-$here/../build/tools/vistrel-inspect}
[ -x "$inspect" ] || { echo "build first: $inspect missing" >&2; exit 1; }
command -v djpeg >/dev/null || { echo "needs djpeg (package libjpeg-turbo-progs)" >&2; exit 1; }
command -v convert >/dev/null || { echo "needs convert (package imagemagick)" >&2; exit 1; }

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
# A 4000 by 3000 photograph-like picture: smooth gradients with noise, baseline JPEG.
convert -size 4000x3000 plasma:fractal -seed 7 -attenuate 0.3 +noise Gaussian \
    -quality 90 -sampling-factor 2x2 "$dir/big.jpeg"
cp "$dir/big.jpeg" "$dir/big.jpg"
convert -size 8x8 xc:gray "$dir/tiny.jpeg"

median() {
    local times=() t0 t1
    "$@" >/dev/null
    for _ in $(seq "$runs"); do
        t0=$(date +%s.%N); "$@" >/dev/null; t1=$(date +%s.%N)
        times+=("$(echo "$t1 - $t0" | bc -l)")
    done
    printf '%s\n' "${times[@]}" | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'
}

# The tool's own start-up (Qt libraries) is not decoding: measure it on a tiny picture and
# take it off.
startup=$(median "$inspect" picture "$dir/tiny.jpeg")
ours_full=$(median "$inspect" picture "$dir/big.jpeg")
djpeg_full=$(median djpeg -dct int -outfile /dev/null "$dir/big.jpeg")
ours_q=$(median "$inspect" picture "$dir/big.jpg")
djpeg_q=$(median djpeg -dct int -colors 256 -dither fs -outfile /dev/null "$dir/big.jpg")

ours_full=$(echo "$ours_full - $startup" | bc -l)
ours_q=$(echo "$ours_q - $startup" | bc -l)

echo "picture: 4000x3000, $(stat -c %s "$dir/big.jpeg") bytes; tool start-up $(printf %.3f "$startup") s taken off"
printf 'full colour: ours %.3f s, djpeg %.3f s, ratio %.2f\n' "$ours_full" "$djpeg_full" \
    "$(echo "$ours_full / $djpeg_full" | bc -l)"
printf 'quantized:   ours %.3f s, djpeg %.3f s, ratio %.2f\n' "$ours_q" "$djpeg_q" \
    "$(echo "$ours_q / $djpeg_q" | bc -l)"
