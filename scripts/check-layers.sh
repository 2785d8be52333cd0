#!/usr/bin/env bash
# Checks that the engine layer's wings only lean on the wings below them and that nothing under
# src/platform/ includes game code. Prints each include that breaks the order; exits 1 if any does.
#   maths (0)  core (1)  content physics store outside (2)  scene ui (3)
set -uo pipefail
cd "$(dirname "$0")/.."
rank() {
  case "$1" in
    maths) echo 0 ;; core) echo 1 ;;
    content|physics|store|outside) echo 2 ;;
    scene|ui) echo 3 ;;
    *) echo 99 ;;
  esac
}
bad=0
loose=$(find src/platform -maxdepth 1 -type f | wc -l)
if [ "$loose" -ne 0 ]; then echo "files outside a wing: $(find src/platform -maxdepth 1 -type f)"; bad=1; fi
while IFS=: read -r file _ line; do
  from=$(echo "$file" | cut -d/ -f3)
  target=$(echo "$line" | sed -n 's|.*#include "\([^"]*\)".*|\1|p')
  case "$target" in
    platform/*)
      to=$(echo "$target" | cut -d/ -f2)
      if [ "$(rank "$to")" -gt "$(rank "$from")" ] || { [ "$(rank "$to")" -eq "$(rank "$from")" ] && [ "$to" != "$from" ]; }; then
        echo "$file: $from includes $target"; bad=1
      fi ;;
    *.h) case "$target" in */*) echo "$file: the engine includes game code $target"; bad=1 ;; esac ;;
  esac
done < <(grep -rn '#include "' src/platform)
[ "$bad" -eq 0 ] && echo "the engine's wings layer cleanly"
exit "$bad"
