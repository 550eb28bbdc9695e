#!/usr/bin/env bash
# Layers only look down: a module includes the headers of the modules it builds on (the
# LIBS of its discbook_module line in src/CMakeLists.txt, and theirs) and of no other, so
# nothing below the shell includes the shell. Prints every include that breaks the rule.
# Usage: layering.sh SRC_DIR
set -euo pipefail
src=$1

declare -A links=()
# Each discbook_module(NAME ... LIBS discbook_a discbook_b ...) call, however many lines.
while read -r name deps; do
  links[$name]=$deps
done < <(awk '
  /discbook_module\(/ { call = ""; open = 1 }
  open { call = call " " $0 }
  open && /\)/ {
    open = 0
    sub(/.*discbook_module\(/, "", call); sub(/\).*/, "", call)
    n = split(call, w, /[ \t]+/)
    name = ""; deps = ""; inLibs = 0
    for (i = 1; i <= n; ++i) {
      if (w[i] == "") continue
      if (name == "") { name = w[i]; continue }
      if (w[i] == "LIBS") { inLibs = 1; continue }
      if (w[i] == "QT") { inLibs = 0; continue }
      if (inLibs && w[i] ~ /^discbook_/) { sub(/^discbook_/, "", w[i]); deps = deps " " w[i] }
    }
    if (name != "function") print name deps
  }' "$src/CMakeLists.txt")
# The media header probe is a library of its own, inside the media folder.
links[mediaprobe]=${links[mediaprobe]:-}

# What each module may include: the modules it builds on, and theirs.
declare -A allowed=()
for module in "${!links[@]}"; do
  reach=" $module "
  pending=${links[$module]}
  while [ -n "${pending// /}" ]; do
    next=""
    for dep in $pending; do
      [[ $reach == *" $dep "* ]] && continue
      reach+="$dep "
      next+=" ${links[$dep]:-}"
    done
    pending=$next
  done
  allowed[$module]=$reach
done

status=0
for module in "${!allowed[@]}"; do
  [ -d "$src/$module" ] || continue
  while IFS=: read -r file line text; do
    path=$(sed -n 's/.*#include "\([^"]*\)".*/\1/p' <<<"$text")
    used=${path%%/*}
    case $path in probe/* | media/probe/*) used=mediaprobe ;; esac
    if [[ ${allowed[$module]} != *" $used "* ]]; then
      echo "$file:$line: $module does not build on $used: $text"
      status=1
    fi
  done < <(grep -rnE '#include "[a-z]+/' "$src/$module" || true)
done
exit $status
