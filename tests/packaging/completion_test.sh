#!/usr/bin/env bash
# The bash completion of quilvane-cli, sourced as bash-completion does: each
# line of the table is what is typed and what must be offered.
set -uo pipefail
script=$1
source /usr/share/bash-completion/bash_completion
source "$script"
complete -p quilvane-cli | grep -q _quilvane_cli || { echo "no completion registered for quilvane-cli"; exit 1; }

failures=0
offered() {
    COMP_LINE=$1
    COMP_POINT=${#COMP_LINE}
    read -ra COMP_WORDS <<<"$COMP_LINE"
    [[ $COMP_LINE == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _quilvane_cli
    echo "${COMPREPLY[*]}"
}
expect() {
    local got
    got=$(offered "$1")
    if [[ $got != "$2" ]]; then
        echo "typed '$1': offered '$got', expected '$2'"
        failures=$((failures + 1))
    fi
}
expect "quilvane-cli " "init run info rng render graph --help --version"
expect "quilvane-cli r" "run rng render"
expect "quilvane-cli run world.qvf --st" "--steps --stats"
expect "quilvane-cli init --p" "--preset"
expect "quilvane-cli render w.qvf --mode Ev" "Events"
expect "quilvane-cli render w.qvf --extra E_" "E_BCOM E_Cntxt E_GTCol"
expect "quilvane-cli render w.qvf --colour-mode Co" "Cool Colour"
expect "quilvane-cli init --mode " "0 1 2 3 4"
expect "quilvane-cli rng 1 " ""
expect "quilvane-cli graph st.csv --w" "--width"
expect "quilvane-cli graph st.csv -" "-o --out --width --height --help"
[[ $failures == 0 ]] && echo "completion: all cases offered as expected"
exit $((failures > 0))
