# bash completion for lv: its options, card files here, the names of the card
# files lv finds by name (LVPATH, the user's help library, the system library,
# the installed help), and after -c the keywords of the file on the line.
# Builtins only for each name: a full library holds some 20,000 card files.

# The folders lv looks in for a name without "/", in its order.
_lv_folders() {
    local IFS=: dir program
    for dir in $LVPATH; do
        [[ -n $dir ]] && _lv_dirs+=("$dir")
    done
    if [[ $XDG_DATA_HOME == /* ]]; then
        _lv_dirs+=("$XDG_DATA_HOME/lanternview")
    elif [[ -n $HOME ]]; then
        _lv_dirs+=("$HOME/.local/share/lanternview")
    fi
    _lv_dirs+=(/var/cache/lanternview)
    program=$(type -P lv) || program=/usr/bin/lv
    _lv_dirs+=("${program%/*}/../share/lanternview")
}

# The card file the line names, as lv finds it: as given, with .lvc, then along the folders.
_lv_file() {
    local word=$1 dir
    _lv_file_found=
    for word in "$word" "$word.lvc"; do
        [[ -f $word ]] && { _lv_file_found=$word; return; }
    done
    [[ $1 == */* ]] && return
    local _lv_dirs=()
    _lv_folders
    for dir in "${_lv_dirs[@]}"; do
        [[ -f $dir/$1.lvc ]] && { _lv_file_found=$dir/$1.lvc; return; }
        [[ -f $dir/$1 ]] && { _lv_file_found=$dir/$1; return; }
    done
}

# The first word that is neither an option nor an option's argument.
_lv_file_word() {
    local i=1 word
    while ((i < ${#COMP_WORDS[@]})); do
        word=${COMP_WORDS[i]}
        ((i == COMP_CWORD)) && { ((i++)); continue; }
        case $word in
        -a) ((i += 9)) ;;
        -c | -n | -d | -h) ((i += 2)) ;;
        --) _lv_file_word_found=${COMP_WORDS[i + 1]}; return ;;
        -*) ((i++)) ;;
        *) _lv_file_word_found=$word; return ;;
        esac
    done
    _lv_file_word_found=
}

_lv_keywords() {
    local _lv_file_word_found _lv_file_found line keywords=()
    _lv_file_word
    [[ -n $_lv_file_word_found ]] || return
    _lv_file "$_lv_file_word_found"
    [[ -n $_lv_file_found ]] || return
    # dump lists the keywords as lines '  "KEYWORD"  -> card N' under their heading.
    while IFS= read -r line; do
        line=${line#  \"}
        keywords+=("${line%%\" *-> *}")
    done < <(lvtool dump "$_lv_file_found" --card 1 2>/dev/null |
        sed -n '/^keywords (in the order of the index)$/,/^$/{/^  "/p}')
    local IFS=$'\n'
    COMPREPLY=($(compgen -W "${keywords[*]}" -- "$cur"))
}

# The names of the card files of folder $1 that begin with $cur, without .lvc,
# onto COMPREPLY. The folder is globbed from inside it, so that the names come
# without it: stripping it from each of 20,000 names would double the time.
_lv_names_in() {
    local here=$PWD oldpwd=$OLDPWD names
    [[ -d $here ]] && CDPATH= builtin cd -- "$1" 2>/dev/null || return
    names=("$cur"*.lvc)
    builtin cd -- "$here"
    OLDPWD=$oldpwd
    COMPREPLY+=("${names[@]/%.lvc}")
}

_lv() {
    local cur prev dir _lv_dirs=()
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=${COMP_WORDS[COMP_CWORD-1]}
    case $prev in
    -c) _lv_keywords; return ;;
    -n | -d | -h) return ;;
    esac
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W '-s -ns -m -a -c -n -r -d -h -mi -ma -nm -- --help --version' -- "$cur"))
        return
    fi
    compopt -o filenames
    COMPREPLY=($(compgen -f -X '!*.lvc' -- "$cur") $(compgen -d -- "$cur"))
    [[ $cur == */* ]] && return
    local globbing
    globbing=$(shopt -p nullglob failglob)
    shopt -s nullglob
    shopt -u failglob
    _lv_folders
    for dir in "${_lv_dirs[@]}"; do
        _lv_names_in "$dir"
    done
    eval "$globbing"
}
complete -F _lv lv
