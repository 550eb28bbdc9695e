#!/usr/bin/env bash
# Layers only look down: a module includes headers of the modules it builds on (as
# src/CMakeLists.txt links them) and of no other; nothing below the shell includes the
# shell. Prints every include that breaks the rule. Usage: layering.sh SRC_DIR
set -euo pipefail
src=$1
declare -A allowed=(
  [foundation]=""
  [search]="foundation"
  [model]="foundation"
  [components]="foundation model"
  [content]="foundation model components"
  [widgets]="foundation model components"
  [printing]="foundation model components content"
  [media]="foundation"
  [dialogs]="foundation components"
  [shell]="foundation search model components content widgets printing media dialogs"
)
status=0
for module in "${!allowed[@]}"; do
  [ -d "$src/$module" ] || continue
  while IFS=: read -r file line text; do
    used=$(sed -n 's/.*#include "\([a-z]*\)\/.*/\1/p' <<<"$text")
    [ "$used" = "$module" ] && continue
    if ! grep -qw -- "$used" <<<"${allowed[$module]}"; then
      echo "$file:$line: $module must not include $used: $text"
      status=1
    fi
  done < <(grep -rnE '#include "[a-z]+/' "$src/$module" || true)
done
exit $status
