#!/usr/bin/env bash
# Installs the build into a scratch folder as a package would (DESTDIR,
# prefix /usr) and checks what desktops and software centres read there:
# the desktop entry, the AppStream description, the surface file type (by
# name and, renamed, by the signature of either file version) and the
# manual pages.
set -euo pipefail
build=$1
references=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
DESTDIR="$scratch" cmake --install "$build" --prefix /usr >/dev/null
share="$scratch/usr/share"

desktop-file-validate "$share/applications/org.quilvane.surface.desktop"
appstreamcli validate --no-net --pedantic "$share/metainfo/org.quilvane.surface.metainfo.xml" >/dev/null

update-mime-database "$share/mime" 2>/dev/null
cp "$references/init-m0-s1-48x32.qvf" "$scratch/named.qvf"
cp "$references/init-m0-s1-48x32.qvf" "$scratch/renamed-version-2"
cp "$references/init-m0-s1-48x32.qvf" "$scratch/renamed-version-1"
printf 'QVFH' | dd of="$scratch/renamed-version-1" bs=1 conv=notrunc status=none
for file in named.qvf renamed-version-2 renamed-version-1; do
    type=$(XDG_DATA_DIRS="$share" XDG_DATA_HOME="$scratch/none" xdg-mime query filetype "$scratch/$file")
    [[ $type == application/x-quilvane-surface ]] || { echo "$file is seen as $type"; exit 1; }
done

for page in quilvane quilvane-cli quilvane-help quilvane-launch; do
    text=$(MANWIDTH=80 man -l "$share/man/man1/$page.1.gz" 2>&1)
    grep -q "^NAME" <<<"$text" || { echo "man $page does not render: $text"; exit 1; }
done
grep -q "render" <<<"$(MANWIDTH=80 man -l "$share/man/man1/quilvane-cli.1.gz")"
echo "installed files: desktop entry, AppStream, file type and manual pages valid"
