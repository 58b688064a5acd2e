#!/usr/bin/env bash
# Renders the development server's sample resources from their sources: the ad
# activity's picture from src/ad_banner.svg (rsvg-convert) and a new button click for
# the audio_ogg update (sox), a wooden double tick unlike the packaged click. The
# answers name the picture's byte size, so the ad activity's "size" is rewritten too.
# Every run gives the same bytes, so a checkout stays clean.
#
# Usage: hosts/devserver/sample/make-sample.sh
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

rsvg-convert -w 480 -h 200 "$here/src/ad_banner.svg" -o "$work/ad_banner.png"
# Strip the time stamps so a render of the same drawing gives the same bytes.
convert "$work/ad_banner.png" -strip "$here/resources/activity/ad_banner.png"

FMT=(-r 44100 -c 1 -e floating-point -b 32)
sox -D -n "${FMT[@]}" "$work/tick1.wav" synth 0.04 pluck 1200 fade q 0.001 0.04 0.03
sox -D -n "${FMT[@]}" "$work/tick2.wav" synth 0.05 pluck 1600 fade q 0.001 0.05 0.04 pad 0.035 0
sox -D -m "$work/tick1.wav" "$work/tick2.wav" "${FMT[@]}" "$work/click.wav"
sox -D "$work/click.wav" -r 44100 -c 1 -b 16 "$work/click16.wav" norm -3
sox -D "$work/click16.wav" -C 3 "$here/resources/audio_ogg/btn-click.ogg"
# The encoder draws the stream's serial number at random; a fixed one (the serial of the
# click as first rendered) makes every render the same bytes.
perl "$here/set-ogg-serial.pl" "$here/resources/audio_ogg/btn-click.ogg" 715301534

size=$(stat -c %s "$here/resources/activity/ad_banner.png")
sed -i -E "s/(\"size\": )[0-9]+/\1$size/" "$here/answers/get_ad_activity.json"
echo "picture $size bytes, click $(stat -c %s "$here/resources/audio_ogg/btn-click.ogg") bytes"
