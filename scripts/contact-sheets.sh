#!/bin/bash
# Contact sheets of every screen: one PNG a language, each screen of the game shot
# by `phonerun-tool screenshot` on a small phone (360 x 640) above a landscape
# tablet (1024 x 768), for looking over the layouts by eye after a change to a
# menu, a text table or the UI toolkit.
#   scripts/contact-sheets.sh [BUILD_DIR] [OUT_DIR] [LANGUAGES...]
# Needs ImageMagick's montage (scripts/packages.txt installs it).
set -euo pipefail
build=${1:-build}
out=${2:-$build/contact-sheets}
shift $(($# > 2 ? 2 : $#))
languages=("$@")
[ ${#languages[@]} -gt 0 ] || languages=(DE EN ES FR IT PT RU)
tool=$build/bin/phonerun-tool
[ -x "$tool" ] || { echo "contact-sheets: no $tool (build first)" >&2; exit 1; }
command -v montage > /dev/null || { echo "contact-sheets: ImageMagick's montage is missing" >&2; exit 1; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$out"

# name, frames, environment, arguments: the road needs its climb to end.
screens=(
  "home 30 -"
  "settings 30 -  --open settings"
  "skins 30 - --open skins"
  "skins-locked 30 - --open skins-next"
  "no-network 30 PHONERUN_OFFLINE=1 --open nointernet"
  "no-video 30 PHONERUN_ADS_FILL=0 --open bonus"
  "run 60 - --state Playing"
  "pause 60 - --state Playing --open pause"
  "lose 60 - --state Lose"
  "win 60 - --state Win"
  "road 300 - --state Win --open road"
)

shoot() {  # language size name frames env args...
  local lang=$1 size=$2 name=$3 frames=$4 envs=$5
  shift 5
  [ "$envs" = - ] && envs=
  # Each shot on a fresh save of its own, so one never changes the next.
  # shellcheck disable=SC2086
  env PHONERUN_DATA_DIR="$scratch/data-$lang-$size-$name" $envs \
    "$tool" screenshot --scene Game --frames "$frames" --size "$size" --language "$lang" \
    --out "$scratch/$lang-$size-$name.png" "$@" > /dev/null 2>&1 ||
    echo "contact-sheets: $lang $size $name failed" >&2
}

for lang in "${languages[@]}"; do
  rows=()
  for size in 360x640 1024x768; do
    row=()
    for s in "${screens[@]}"; do
      # shellcheck disable=SC2086
      shoot "$lang" "$size" $s &
      # Two shots at a time: the machine is shared.
      [ "$(jobs -r | wc -l)" -lt 2 ] || wait -n
      row+=("$scratch/$lang-$size-${s%% *}.png")
    done
    wait
    cell=270x480
    [ "$size" = 1024x768 ] && cell=400x300
    montage "${row[@]}" -tile x1 -geometry "$cell+6+6" -background '#333' "$scratch/$lang-$size.png"
    rows+=("$scratch/$lang-$size.png")
  done
  montage "${rows[@]}" -tile 1x -geometry +0+0 -background '#333' -title "$lang" -font DejaVu-Sans -pointsize 28 -fill white "$out/$lang.png"
  echo "$out/$lang.png"
done
