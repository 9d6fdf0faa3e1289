#!/usr/bin/env bash
# Compiles each help page of resources/help into its .chm file below the
# program folder, as listed in topics.txt. Usage: build_help.sh SOURCE-DIR APP-DIR
set -euo pipefail
src=$1
app=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

grep -v '^#' "$src/topics.txt" | while IFS='|' read -r page target title; do
  [ -n "$page" ] || continue
  dir="$work/${page%.html}"
  mkdir -p "$dir"
  cp "$src/$page" "$dir/index.html"
  cat > "$dir/toc.hhc" <<HHC
<!DOCTYPE HTML PUBLIC "-//IETF//DTD HTML//EN">
<HTML><BODY><UL>
<LI><OBJECT type="text/sitemap"><param name="Name" value="$title"><param name="Local" value="index.html"></OBJECT>
</UL></BODY></HTML>
HHC
  cat > "$dir/help.hhp" <<HHP
[OPTIONS]
Compatibility=1.1 or later
Compiled file=help.chm
Contents file=toc.hhc
Default topic=index.html
Display compile progress=No
Language=0x804 Chinese (PRC)
Title=$title

[FILES]
index.html
HHP
  (cd "$dir" && chmcmd --verbosity 0 help.hhp >/dev/null 2>&1)
  mkdir -p "$app/$(dirname "$target")"
  cp "$dir/help.chm" "$app/$target.tmp"
  mv "$app/$target.tmp" "$app/$target"
done
