#!/usr/bin/env bash
# Installs the build into a scratch folder as a package would (DESTDIR,
# prefix /usr) and checks the saver's files there: the program, its manual
# page and its description for XScreenSaver's settings program.
set -euo pipefail
build=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
DESTDIR="$scratch" cmake --install "$build" --prefix /usr >/dev/null
"$scratch/usr/bin/quilvane-saver" --version | grep -q "^quilvane-saver "
description="$scratch/usr/share/xscreensaver/config/quilvane-saver.xml"
grep -q '<screensaver name="quilvane-saver"' "$description"
text=$(MANWIDTH=80 man -l "$scratch/usr/share/man/man1/quilvane-saver.1.gz" 2>&1)
grep -q "^NAME" <<<"$text" || { echo "man quilvane-saver does not render: $text"; exit 1; }
grep -q "share/xscreensaver/config/quilvane-saver.xml" <<<"$text"
grep -q 'quilvane-saver --root \\n\\' <<<"$text" || { echo "the ~/.xscreensaver line is missing: $text"; exit 1; }
echo "installed: quilvane-saver, its manual page and its XScreenSaver description"
