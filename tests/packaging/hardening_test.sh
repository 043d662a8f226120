#!/usr/bin/env bash
# Installs the build as a package would (DESTDIR, prefix /usr) and checks
# every installed program for the hardening Debian's packages carry: full
# RELRO with immediate binding, PIE, the stack protector, fortified libc
# calls and, where the compiler has it (second argument ON), control-flow
# protection (CET: IBT and the shadow stack), marked in the program where
# the system's start files allow it, else found in its code.
# The checks are first shown to find what a plain build lacks, so that a
# check that can no longer fail does not pass unseen.
#   tests/packaging/hardening_test.sh BUILD_DIR [CET [COMPILER]]
set -euo pipefail
build=$1
cet=${2:-OFF}
compiler=${3:-c++}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
DESTDIR="$scratch" cmake --install "$build" --prefix /usr >/dev/null

# What one program lacks, one word each.
lacks() {
    local program=$1 header dynamic symbols notes
    header=$(readelf -hW "$program")
    dynamic=$(readelf -dW "$program")
    symbols=$(readelf --dyn-syms -W "$program")
    notes=$(readelf -nW "$program")
    readelf -lW "$program" | grep -q 'GNU_RELRO' || echo "RELRO"
    grep -Eq '\(BIND_NOW\)|\(FLAGS\).*BIND_NOW|\(FLAGS_1\).*NOW' <<<"$dynamic" || echo "immediate-binding"
    { grep -q 'Type:.*DYN' <<<"$header" && grep -Eq '\(FLAGS_1\).*PIE' <<<"$dynamic"; } || echo "PIE"
    grep -q ' __stack_chk_fail' <<<"$symbols" || echo "stack-protector"
    # a fortified call imports a __NAME_chk function of the C library
    grep -Eq ' __[a-z0-9_]+_chk(@|$)' <<<"$(grep -v __stack_chk_fail <<<"$symbols")" || echo "fortified-calls"
    if [ "$cet" = marked ]; then grep -q 'x86 feature: IBT, SHSTK' <<<"$notes" || echo "CET"; fi
    # CET compiled in but not marked: the program's own functions, main
    # among them, start with endbr64 (the compiler's start files always do)
    if [ "$cet" = compiled ]; then
        objdump -d --no-show-raw-insn --disassemble=main "$program" | grep -A1 '<main>:' | grep -q endbr64 ||
            echo "CET"
    fi
}

# The linker marks a program for CET only when every object in it is
# marked, the C library's start files included; where they are not (Debian
# 12), the protection is compiled in but the program cannot say so.
if [ "$cet" = ON ]; then
    echo 'int main() { return 0; }' >"$scratch/probe.cpp"
    "$compiler" -O2 -fcf-protection "$scratch/probe.cpp" -o "$scratch/probe"
    cet=compiled
    readelf -nW "$scratch/probe" | grep -q 'x86 feature: IBT, SHSTK' && cet=marked
fi

# A program built without any of it lacks every one.
cat >"$scratch/plain.cpp" <<'PLAIN'
#include <cstdio>
int main(int c, char** v) {
    char b[64];
    std::snprintf(b, sizeof b, "%s", v[0]);
    std::puts(b);
    return c;
}
PLAIN
"$compiler" -O2 -no-pie -fno-stack-protector -fcf-protection=none -U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=0 \
    -Wl,-z,norelro,-z,lazy "$scratch/plain.cpp" -o "$scratch/plain"
expected="RELRO immediate-binding PIE stack-protector fortified-calls $([ "$cet" != OFF ] && echo "CET ")"
[ "$(lacks "$scratch/plain" | tr '\n' ' ')" = "$expected" ] ||
    { echo "the checks miss what a plain build lacks: $(lacks "$scratch/plain" | tr '\n' ' ')"; exit 1; }

checked=0 failed=0
for program in "$scratch"/usr/bin/*; do
    [ "$(head -c 4 "$program")" = $'\x7fELF' ] || continue  # quilvane-launch is a script
    checked=$((checked + 1))
    missing=$(lacks "$program" | tr '\n' ' ')
    if [ -n "$missing" ]; then
        echo "$(basename "$program") lacks: $missing"
        failed=$((failed + 1))
    fi
done
[ "$checked" -ge 4 ] || { echo "only $checked programs installed"; exit 1; }
[ "$failed" -eq 0 ] || exit 1
case $cet in
    marked) with=", CET (marked)" ;;
    compiled) with=", CET compiled in (not marked: the system's start files are not)" ;;
    *) with="" ;;
esac
echo "hardening: $checked installed programs with full RELRO, immediate binding, PIE, stack protector," \
     "fortified calls$with"
