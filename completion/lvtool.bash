# bash completion for lvtool: its commands, then the files each command reads.
_lvtool() {
    local cur prev cmd
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=${COMP_WORDS[COMP_CWORD-1]}
    if ((COMP_CWORD == 1)); then
        COMPREPLY=($(compgen -W 'build dump decompile check config --help --version' -- "$cur"))
        return
    fi
    cmd=${COMP_WORDS[1]}
    case $prev in
    -o) compopt -o filenames; COMPREPLY=($(compgen -f -- "$cur")); return ;;
    --card) return ;;
    esac
    if [[ $cur == -* ]]; then
        case $cmd in
        build | decompile) COMPREPLY=($(compgen -W '-o --help' -- "$cur")) ;;
        dump) COMPREPLY=($(compgen -W '--card --help' -- "$cur")) ;;
        config) COMPREPLY=($(compgen -W '--show --help' -- "$cur")) ;;
        *) COMPREPLY=($(compgen -W '--help' -- "$cur")) ;;
        esac
        return
    fi
    compopt -o filenames
    case $cmd in
    build) COMPREPLY=($(compgen -f -X '!*.lvs' -- "$cur") $(compgen -d -- "$cur")) ;;
    dump | decompile | check) COMPREPLY=($(compgen -f -X '!*.lvc' -- "$cur") $(compgen -d -- "$cur")) ;;
    config) COMPREPLY=($(compgen -f -- "$cur")) ;;
    esac
}
complete -F _lvtool lvtool
