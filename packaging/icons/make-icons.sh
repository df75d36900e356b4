#!/usr/bin/env bash
# Makes the desktop icons from the program icon media/icon.bmp (47 x 37), one PNG per size that
# desktops ask for. The picture is enlarged by whole pixels first, so its edges stay crisp, then
# fitted to the size and centred on a transparent square, never stretched.
# Needs ImageMagick (Debian: imagemagick). Rerun after changing media/icon.bmp:
#     packaging/icons/make-icons.sh
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source_icon="$here/../../media/icon.bmp"
sizes=(16 24 32 48 64 128 256)

# Some machines put a stand-in named convert ahead of ImageMagick's in PATH.
convert=convert
[ -x /usr/bin/convert ] && convert=/usr/bin/convert
"$convert" -version 2>/dev/null | grep -q ImageMagick ||
    { echo "make-icons.sh: needs ImageMagick (apt-get install imagemagick)" >&2; exit 1; }

read -r width height < <("$convert" "$source_icon" -format '%w %h\n' info:)
for size in "${sizes[@]}"; do
    factor=$(( (size + width - 1) / width ))     # whole-pixel enlargement, at least the target
    fit=$size
    [ $(( size - width )) -ge 0 ] && [ $(( size - width )) -le 2 ] && fit=$width   # 48: keep 1:1
    "$convert" "$source_icon" -filter point -resize "$((factor * 100))%" \
        -filter Lanczos -resize "${fit}x${fit}" \
        -alpha set -background none -gravity center -extent "${size}x${size}" \
        -strip -define png:exclude-chunks=date,time "PNG32:$here/torvek-$size.png"
    echo "torvek-$size.png"
done
