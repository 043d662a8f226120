#!/usr/bin/env bash
# Every program answers -V and --version with its name and the one project
# version, the version the AppStream description's release carries.
set -uo pipefail
version=$1
shift
failures=0
for program in "$@"; do
    name=$(basename "$program")
    for flag in -V --version; do
        got=$(QT_QPA_PLATFORM=offscreen "$program" "$flag" 2>/dev/null)
        status=$?
        if [[ $status != 0 || $got != "$name $version" ]]; then
            echo "$name $flag: exit $status, printed '$got', expected '$name $version'"
            failures=$((failures + 1))
        fi
    done
done
[[ $failures == 0 ]] && echo "versions: every program says $version"
exit $((failures > 0))
