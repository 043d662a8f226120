# bash completion for quilvane-cli: its commands, each command's options, and
# the file kinds they take.
_quilvane_cli() {
    local cur prev words cword
    _init_completion || return

    local commands="init run info rng render graph"
    local command="" i
    for ((i = 1; i < cword; i++)); do
        case ${words[i]} in
            init | run | info | rng | render | graph) command=${words[i]}; break ;;
        esac
    done

    if [[ -z $command ]]; then
        COMPREPLY=($(compgen -W "$commands --help --version" -- "$cur"))
        return
    fi

    case $prev in
        --out | -o)
            case $command in
                render) _filedir '@(png|bmp)' ;;
                graph) _filedir png ;;
                *) _filedir qvf ;;
            esac
            return ;;
        --key) _filedir png; return ;;
        --stats) _filedir csv; return ;;
        --frames) _filedir -d; return ;;
        --video) _filedir '@(mp4|webm|mkv)'; return ;;
        --mode)
            if [[ $command == render || $command == run ]]; then
                COMPREPLY=($(compgen -W "Species Events Energy MutRate Pregnt Age Boost Related Alive Hormone Gender Biots Extra" -- "$cur"))
            else
                COMPREPLY=($(compgen -W "0 1 2 3 4" -- "$cur"))
            fi
            return ;;
        --engine) COMPREPLY=($(compgen -W "exact tiled" -- "$cur")); return ;;
        --colour-mode) COMPREPLY=($(compgen -W "Monochrome Cool Colour" -- "$cur")); return ;;
        --preset) COMPREPLY=($(compgen -W "$(seq 0 17)" -- "$cur")); return ;;
        --extra) COMPREPLY=($(compgen -W "BCOM SSF E_BCOM E_Cntxt E_GTCol SPVR H_Speed Radius Straight ESHARE EMATE EBUD" -- "$cur")); return ;;
        --seed | --size | --steps | --picks | --every | --biot-size | --select | --frame-every | --fps | --threads | --width | --height) return ;;
    esac

    local options
    case $command in
        init) options="--mode --seed --size --preset -o --out --help" ;;
        run) options="--seed --steps --picks -o --out --stats --every --progress --frames --video --frame-every --mode --biot-size --fps --engine --threads --help" ;;
        info) options="--help" ;;
        rng) options="--help" ;;
        render) options="--mode --extra --biot-size --key --select --mask --dead-visible --colour-mode --steps --seed -o --out --engine --threads --help" ;;
        graph) options="-o --out --width --height --help" ;;
    esac
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
    elif [[ $command == graph ]]; then
        _filedir csv
    elif [[ $command != rng ]]; then
        _filedir qvf
    fi
}
complete -F _quilvane_cli quilvane-cli
