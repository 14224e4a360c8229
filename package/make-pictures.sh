#!/usr/bin/env bash
# Draws the product-page pictures with ImageMagick (apt package imagemagick). The GIFs are
# committed; run this only to change them. Small palettes keep every picture a few KB.
set -euo pipefail
cd "$(dirname "$0")"
FONT=DejaVu-Sans-Bold
GIF=(+dither -colors 32 -strip)

# A product box: a slanted spine, a coloured front with the product's name and a tag line.
box() { # file colour dark name line
    convert -size 120x150 xc:none \
        -fill "$3" -draw "polygon 8,10 20,2 20,142 8,148" \
        -fill "$2" -stroke "$3" -draw "rectangle 20,2 116,142" \
        -fill white -stroke none -draw "rectangle 26,54 110,96" \
        -font "$FONT" -pointsize 9 -fill white -annotate +27+18 "TALLOWMERE" \
        -fill "$3" -pointsize 10 -gravity northwest -annotate +28+62 "$4" \
        -pointsize 8 -annotate +28+80 "$5" \
        -fill white -pointsize 8 -annotate +27+132 "for Linux desktops" \
        -background white -flatten "${GIF[@]}" "$1"
}
box boxWrenfold.gif '#6a994e' '#386641' 'Wrenfold' 'photo albums'
box boxQuillmoss.gif '#e9c46a' '#9c6644' 'Quillmoss' 'notes & lists'
box boxBrackenlight.gif '#457b9d' '#1d3557' 'Brackenlight' 'backups'
box boxSparrowgate.gif '#e76f51' '#7f2f1f' 'Sparrowgate' 'privacy check'

# A rounded button with a caption.
button() { # file colour caption
    convert -size 96x28 xc:white -fill "$2" -stroke '#1d3557' \
        -draw "roundrectangle 1,1 94,26 8,8" -stroke none -fill white \
        -font "$FONT" -pointsize 12 -gravity center -annotate +0+0 "$3" \
        "${GIF[@]}" "$1"
}
button btnBuyIt.gif '#2a9d8f' 'BUY IT'
button btnMoreInfo.gif '#457b9d' 'MORE INFO'
button btnTryIt.gif '#e76f51' 'TRY IT'

# A round seal with a ribbon edge.
convert -size 90x90 xc:white -fill '#c9a227' -stroke '#7a5c00' -strokewidth 2 \
    -draw "circle 45,45 45,3" -fill '#e9c46a' -draw "circle 45,45 45,13" \
    -stroke none -fill '#5c4400' -font "$FONT" -pointsize 10 -gravity center \
    -annotate +0-10 "100%" -pointsize 7 -annotate +0+2 "SATISFACTION" -annotate +0+12 "GUARANTEED" \
    "${GIF[@]}" satisfactionseal.gif
