# bash completion for lv: its options, card files here, and the names of the card
# files lv finds by name (LVPATH, the help library, the installed help).
_lv() {
    local cur prev dir f names=()
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=${COMP_WORDS[COMP_CWORD-1]}
    case $prev in
    -c | -n | -d | -h) return ;;
    esac
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W '-s -ns -m -a -c -n -r -d -h -mi -ma -nm -- --help --version' -- "$cur"))
        return
    fi
    compopt -o filenames
    COMPREPLY=($(compgen -f -X '!*.lvc' -- "$cur") $(compgen -d -- "$cur"))
    if [[ $cur != */* ]]; then
        local IFS=:
        for dir in $LVPATH "${XDG_DATA_HOME:-$HOME/.local/share}/lanternview" \
                   "$(dirname "$(command -v lv 2>/dev/null || echo /usr/bin/lv)")/../share/lanternview"; do
            for f in "$dir"/"$cur"*.lvc; do
                [[ -f $f ]] && names+=("$(basename "$f" .lvc)")
            done
        done
        COMPREPLY+=("${names[@]}")
    fi
}
complete -F _lv lv
