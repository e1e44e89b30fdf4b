# bash completion for lvtool: its commands, then the files each command reads.
_lvtool() {
    local cur prev cmd
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=${COMP_WORDS[COMP_CWORD-1]}
    if ((COMP_CWORD == 1)); then
        COMPREPLY=($(compgen -W 'build dump decompile check config import --help --version' -- "$cur"))
        return
    fi
    cmd=${COMP_WORDS[1]}
    if [[ $cmd == import ]]; then
        _lvtool_import
        return
    fi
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
# lvtool import FORMAT: its options, a folder after --into, else what the format reads:
# the manuals along INFOPATH, page files, Markdown files.
_lvtool_import() {
    if ((COMP_CWORD == 2)); then
        COMPREPLY=($(compgen -W 'info man md --system --help' -- "$cur"))
        return
    fi
    if [[ ${COMP_WORDS[2]} == --system ]]; then
        case $prev in
        --root) compopt -o filenames; COMPREPLY=($(compgen -d -- "$cur")) ;;
        *) COMPREPLY=($(compgen -W '--root' -- "$cur")) ;;
        esac
        return
    fi
    case $prev in
    -o) compopt -o filenames; COMPREPLY=($(compgen -f -- "$cur")); return ;;
    --into) compopt -o filenames; COMPREPLY=($(compgen -d -- "$cur")); return ;;
    esac
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W '--all --into -o --help' -- "$cur"))
        return
    fi
    case ${COMP_WORDS[2]} in
    man) compopt -o filenames; COMPREPLY=($(compgen -f -- "$cur")); return ;;
    md) compopt -o filenames; COMPREPLY=($(compgen -f -X '!*.md' -- "$cur") $(compgen -d -- "$cur")); return ;;
    esac
    local dir names=()
    for dir in ${INFOPATH//:/ }; do
        names+=($(cd "$dir" 2>/dev/null && compgen -G '*.info*' | sed -n 's/\.info\(\.gz\)\{0,1\}$//p' | sort))
    done
    [[ -n $INFOPATH ]] || for dir in /usr/share/info /usr/local/share/info; do
        names+=($(cd "$dir" 2>/dev/null && compgen -G '*.info*' | sed -n 's/\.info\(\.gz\)\{0,1\}$//p' | sort))
    done
    COMPREPLY=($(compgen -W "${names[*]}" -- "$cur"))
}
complete -F _lvtool lvtool
