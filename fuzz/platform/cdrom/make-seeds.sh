#!/usr/bin/env bash
# Writes seed inputs for the CD fuzz targets into OUT/{cue,toc,cdtext} using the test disc maker:
#   fuzz/cdrom/make-seeds.sh BUILD_DIR OUT
set -euo pipefail
maker="$1/tools/discmaker/tolvane-discmaker"
out="$2"
mkdir -p "$out/work" "$out/cue" "$out/toc" "$out/cdtext"
i=0
while read -r options; do
  i=$((i + 1))
  # shellcheck disable=SC2086
  "$maker" --write-replies --tracks 1,2,1 $options "$out/work" "seed$i" >/dev/null
  cp "$out/work/seed$i.cue" "$out/cue/"
  cp "$out/work/seed$i.toc" "$out/toc/"
  [ -f "$out/work/seed$i.cdtext" ] && cp "$out/work/seed$i.cdtext" "$out/cdtext/"
done <<'LIST'
--format binary
--format motorola --cd-text cue --index0 20
--format wave --file-per-track --cd-text latin1 --pregap 30 --postgap 10
--cd-text sjis --data-session
--data-track --cd-text cue
LIST
rm -rf "$out/work"
