#!/usr/bin/env bash
# Renders the game's pictures from the SVG sources beside this script into assets/common/.
# The table below is the one list of outputs: source, pixel size, output path. A picture is
# rewritten only when its rendering changed, so running the script twice changes nothing.
#
#   render.sh          render every picture, printing each output and whether it changed
#   render.sh --list   print the output paths only
#
# Needs rsvg-convert (librsvg2-bin) and, for the JPEG, pngtopnm and pnmtojpeg (netpbm);
# scripts/setup installs both. The rendered files are committed, so a build needs neither.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
out_root="$(cd "$here/../.." && pwd)/assets"

# source                          width height  output under assets/
PICTURES=(
  "play_pause.svg                   44   44  common/play/wordsearch_play_pause.png"
  "play_hint.svg                    44   44  common/play/wordsearch_play_hint.png"
  "play_time.svg                    36   36  common/play/wordsearch_play_time.png"
  "play_bar.svg                      4   40  common/play/wordsearch_play_bar.png"
  "play_easy.svg                   116   36  common/play/wordsearch_play_easy.png"
  "play_medium.svg                 116   36  common/play/wordsearch_play_medium.png"
  "play_hard.svg                   116   36  common/play/wordsearch_play_hard.png"
  "circle.svg                       64   64  common/lobby/circle.png"
  "button_settings.svg              64   64  common/lobby/wordsearch_lobby_settings.png"
  "button_email.svg                 64   64  common/lobby/wordsearch_lobby_email.png"
  "button_stats.svg                 64   64  common/lobby/wordsearch_lobby_stats.png"
  "lobby_arrow.svg                  28   44  common/lobby/wordsearch_lobby_arrow.png"
  "quickplay.svg                   320   88  common/lobby/wordsearch_quickplay.png"
  "button_back.svg                  64   64  common/select/wordsearch_select_back.png"
  "button_settings.svg              64   64  common/select/wordsearch_select_setting.png"
  "select_arrow.svg                 20   32  common/select/wordsearch_select_arrow.png"
  "star_unlit.svg                   36   36  common/select/wordsearch_select_star1.png"
  "star_lit.svg                     36   36  common/select/wordsearch_select_star2.png"
  "button_close.svg                 48   48  common/pause/wordsearch_paused_close.png"
  "icon_resume.svg                  50   50  common/pause/wordsearch_paused_resume.png"
  "icon_restart.svg                 50   50  common/pause/wordsearch_paused_restart.png"
  "icon_newgame.svg                 50   50  common/pause/wordsearch_result_newgame.png"
  "button_settings.svg              50   50  common/pause/wordsearch_paused_settings.png"
  "icon_lobby.svg                   50   50  common/pause/wordsearch_paused_lobby.png"
  "icon_notifications.svg           50   50  common/setting/wordsearch_settings_notifications.png"
  "icon_sound.svg                   50   50  common/setting/wordsearch_settings_sound.png"
  "icon_language.svg                50   50  common/setting/wordsearch_settings_language.png"
  "button_stats.svg                 50   50  common/setting/wordsearch_settings_statistics.png"
  "icon_display.svg                 50   50  common/setting/wordsearch_settings_display.png"
  "button_email.svg                 50   50  common/setting/wordsearch_settings_emailsupport.png"
  "switch_mask.svg                 100   40  common/setting/wordsearch_settings_onoff_bg.png"
  "switch_on.svg                   100   40  common/setting/wordsearch_settings_on.png"
  "switch_off.svg                  100   40  common/setting/wordsearch_settings_off.png"
  "switch_thumb.svg                 40   40  common/setting/wordsearch_settings_onoff_cir.png"
  "loading_bg.svg                  720 1600  common/popup/loading_bg.jpg"
  "sparkle_sheet.svg               512   64  common/anim/sparkle.png"
)
# One picture per word category, named by the category's display name.
CATEGORIES=(Animals Fruit Sports Countries Weather Music Ocean Space Food Nature Jobs Birds
            Vegetables Transport Body Clothes Kitchen Garden School Colours Flowers Trees
            Insects Tools House Furniture Cities Instruments Family Feelings Toys Drinks
            Desserts Computers Shapes Numbers Camping Dinosaurs)
for name in "${CATEGORIES[@]}"; do
  PICTURES+=("categories/$name.svg 64 64 common/select/$name.png")
done

if [ "${1:-}" = "--list" ]; then
  for row in "${PICTURES[@]}"; do
    read -r _ _ _ output <<<"$row"
    echo "assets/$output"
  done
  exit 0
fi

for tool in rsvg-convert pngtopnm pnmtojpeg; do
  command -v "$tool" >/dev/null || { echo "render.sh: $tool not found; run scripts/setup" >&2; exit 1; }
done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Renders one source to a temporary file in the output's format and prints its path.
render() {
  local source=$1 width=$2 height=$3 output=$4 png="$work/picture.png"
  rsvg-convert --width "$width" --height "$height" --format png --output "$png" "$here/$source"
  case "$output" in
    *.png) echo "$png" ;;
    *.jpg)
      pngtopnm "$png" | pnmtojpeg --quality=90 --optimize >"$work/picture.jpg"
      echo "$work/picture.jpg"
      ;;
    *) echo "render.sh: unknown output type: $output" >&2; return 1 ;;
  esac
}

changed=0
for row in "${PICTURES[@]}"; do
  read -r source width height output <<<"$row"
  target="$out_root/$output"
  fresh="$(render "$source" "$width" "$height" "$output")"
  if [ -f "$target" ] && cmp -s "$fresh" "$target"; then
    echo "unchanged  assets/$output"
  else
    mkdir -p "$(dirname "$target")"
    cp "$fresh" "$target"
    echo "written    assets/$output (${width}x${height})"
    changed=$((changed + 1))
  fi
done
echo "render.sh: ${#PICTURES[@]} pictures, $changed written"
