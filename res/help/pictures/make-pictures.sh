#!/bin/sh
# Draws the pictures of the help pages with ImageMagick. Run it again after changing it:
#   res/help/pictures/make-pictures.sh
set -eu
cd "$(dirname "$0")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

font=DejaVu-Sans
box=110          # the width x height the user sets, drawn as a dashed square
left=35          # where the box stands in each panel
top=16
panel=180x166

# A 4:3 landscape photograph: sky, a round sun (it shows stretching), hills.
convert -size 400x300 gradient:'#6fa8e0-#d6eafb' \
  -fill '#f5c531' -draw 'circle 300,85 300,125' \
  -fill '#4d8f3a' -draw 'ellipse 110,330 260,125 0,360' \
  -fill '#6aa84f' -draw 'ellipse 340,345 220,115 0,360' \
  "$tmp/photo.png"

# One panel: a picture placed at an offset, the dashed box, and the mode's name beneath.
make_panel() { # $1 output, $2 picture, $3 geometry of the picture, $4 name
  convert -size "$panel" xc:'#f4f6f9' \
    "$2" -geometry "$3" -composite \
    -fill none -stroke '#c0392b' -strokewidth 1.5 -draw "stroke-dasharray 5 3 rectangle $left,$top $((left + box - 1)),$((top + box - 1))" \
    -stroke none -fill '#202020' -font "$font" -pointsize 13 -gravity south -annotate +0+10 "$4" \
    "$1"
}

# Nothing: fitted inside the box, proportions kept.
convert "$tmp/photo.png" -resize "${box}x${box}" "$tmp/fit.png"
fit_height=$(identify -format %h "$tmp/fit.png")
make_panel "$tmp/nothing.png" "$tmp/fit.png" "+${left}+$((top + (box - fit_height) / 2))" "Nothing"

# Crop image to fit, Center: covers the box; what lies outside it is cut off (drawn faded).
convert "$tmp/photo.png" -resize "${box}x${box}^" "$tmp/cover.png"
cover_width=$(identify -format %w "$tmp/cover.png")
cut=$(((cover_width - box) / 2))
convert "$tmp/cover.png" -alpha set -channel A -evaluate set 30% +channel "$tmp/faded.png"
convert "$tmp/cover.png" -crop "${box}x${box}+${cut}+0" +repage "$tmp/kept.png"
make_panel "$tmp/crop.png" "$tmp/faded.png" "+$((left - cut))+${top}" "Crop image to fit"
convert "$tmp/crop.png" "$tmp/kept.png" -geometry "+${left}+${top}" -composite \
  -fill none -stroke '#c0392b' -strokewidth 1.5 -draw "stroke-dasharray 5 3 rectangle $left,$top $((left + box - 1)),$((top + box - 1))" \
  "$tmp/crop.png"

# Stretch image: exactly the box, proportions lost.
convert "$tmp/photo.png" -resize "${box}x${box}!" "$tmp/stretched.png"
make_panel "$tmp/stretch.png" "$tmp/stretched.png" "+${left}+${top}" "Stretch image"

convert "$tmp/nothing.png" "$tmp/crop.png" "$tmp/stretch.png" +append -strip -depth 8 resize_modes.png
