#!/usr/bin/env bash
# Makes the window's pictures in resources/pictures/ with ImageMagick 6 (Debian's imagemagick):
# the background, the window icon and the twelve title-bar buttons. The build only embeds the
# committed files; run this again after changing a picture here and commit what it writes.
set -euo pipefail
cd "$(dirname "$0")/pictures"

# One thread, no metadata, no timestamps: the same script gives the same bytes on every run.
export MAGICK_THREAD_LIMIT=1
png=(-strip -define png:exclude-chunks=date,time)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Background, 1366 x 768: a light blue-teal diagonal gradient, three large blurred colour clouds
# (drawn at half size, where the blur is cheap) and soft white waves low down, where the list
# covers it. The top stays near white so that black text on it reads well.
convert -size 1366x768 -define gradient:angle=135 gradient:'#f8fbfe-#cfe7ef' \
  \( -size 683x384 xc:none \
     -fill 'rgba(120,190,228,0.42)' -draw 'circle 610,30 610,200' \
     -fill 'rgba(125,212,198,0.40)' -draw 'circle 60,350 60,550' \
     -fill 'rgba(150,180,240,0.30)' -draw 'circle 400,430 400,610' \
     -blur 0x45 -resize 1366x768! \) -compose over -composite \
  \( -size 1366x768 xc:none -stroke none \
     -fill 'rgba(255,255,255,0.22)' \
     -draw 'path "M -20,540 C 300,450 620,670 940,540 S 1250,450 1390,500 L 1390,790 L -20,790 Z"' \
     -fill 'rgba(255,255,255,0.18)' \
     -draw 'path "M -20,640 C 340,555 660,750 980,625 S 1270,550 1390,610 L 1390,790 L -20,790 Z"' \
     -fill none -stroke 'rgba(255,255,255,0.70)' -strokewidth 2 \
     -draw 'path "M -20,540 C 300,450 620,670 940,540 S 1250,450 1390,500"' \
     -stroke 'rgba(255,255,255,0.45)' -strokewidth 1.5 \
     -draw 'path "M -20,590 C 320,500 640,710 960,580 S 1260,500 1390,555"' \
     -stroke 'rgba(255,255,255,0.55)' -strokewidth 2 \
     -draw 'path "M -20,640 C 340,555 660,750 980,625 S 1270,550 1390,610"' \
     -blur 0x0.6 \) -compose over -composite \
  -strip -sampling-factor 4:2:0 -quality 86 -interlace JPEG "$work/background.jpg"
# The picture ends with one line feed after the JPEG's end marker.
{ cat "$work/background.jpg"; printf '\n'; } > background.jpg

# Icon: a link glyph (two open loops joined by a bar, turned 45 degrees) in white on a rounded
# blue-teal square. Drawn once at 512 px as a mask, then scaled down to each size.
C=96 A=20 RO=96 RI=60 B=78 H=19 # loop centres at +-C, loop ends at +-A, radii, bar half-sizes
l=$((256 - C)) r=$((256 + C))
convert -size 512x512 xc:black -fill white \
  -draw "circle $l,256 $((l - RO)),256 rectangle $l,$((256 - RO)) $((256 - A)),$((256 + RO))" \
  -draw "circle $r,256 $((r + RO)),256 rectangle $((256 + A)),$((256 - RO)) $r,$((256 + RO))" \
  -fill black \
  -draw "circle $l,256 $((l - RI)),256 rectangle $l,$((256 - RI)) $((256 - A + 1)),$((256 + RI))" \
  -draw "circle $r,256 $((r + RI)),256 rectangle $((256 + A - 1)),$((256 - RI)) $r,$((256 + RI))" \
  -draw "rectangle $((256 - A + 1)),0 $((256 + A - 1)),511" \
  -fill white -draw "rectangle $((256 - B)),$((256 - H)) $((256 + B)),$((256 + H))" \
  -virtual-pixel black -distort SRT -45 "$work/glyph-mask.png"
convert -size 512x512 -define gradient:angle=135 gradient:'#3b8fe0-#22c3a6' \
  \( -size 512x512 xc:black -fill white -draw 'roundrectangle 16,16 495,495 112,112' \) \
  -alpha off -compose copy_opacity -composite \
  \( -size 512x512 xc:white "$work/glyph-mask.png" -alpha off -compose copy_opacity -composite \) \
  -compose over -composite "$work/icon-512.png"
for size in 16 32 48 128; do
  sharpen=()
  if [ "$size" -le 32 ]; then sharpen=(-unsharp 0x0.5+0.6); fi
  convert "$work/icon-512.png" -filter Lanczos -resize "${size}x${size}" "${sharpen[@]}" \
    "${png[@]}" "PNG32:$work/icon-$size.png"
done
convert "$work"/icon-{16,32,48,128}.png app.ico
cp "$work/icon-128.png" app-128.png

# Title-bar buttons, 30 x 30: a thin dark glyph on a clear ground; hover and pressed add a
# rounded tint, red for close. Straight lines sit on whole pixels, drawn without smoothing.
button() { # kind state ground glyph-colour
  local kind=$1 state=$2 ground=$3 colour=$4 glyph
  case $kind in
    minimise) glyph=(+antialias -strokewidth 1 -draw 'line 10,15 19,15') ;;
    maximise) glyph=(+antialias -strokewidth 1 -draw 'rectangle 10,10 19,19') ;;
    restore) glyph=(+antialias -strokewidth 1 -draw 'rectangle 10,12 17,19'
                    -draw 'polyline 12,12 12,10 19,10 19,17 17,17') ;;
    close) glyph=(-antialias -strokewidth 1.3 -draw 'line 10,10 19,19' -draw 'line 19,10 10,19') ;;
  esac
  convert -size 30x30 xc:none \
    -antialias -stroke none -fill "$ground" -draw 'roundrectangle 1,1 28,28 5,5' \
    -fill none -stroke "$colour" "${glyph[@]}" \
    "${png[@]}" "PNG32:button-$kind-$state.png"
}
for kind in minimise maximise restore close; do
  button "$kind" normal none '#34495e'
  if [ "$kind" = close ]; then
    button "$kind" hover '#e5383b' white
    button "$kind" pressed '#b8232f' white
  else
    button "$kind" hover 'rgba(40,80,110,0.14)' '#34495e'
    button "$kind" pressed 'rgba(40,80,110,0.26)' '#22313f'
  fi
done
