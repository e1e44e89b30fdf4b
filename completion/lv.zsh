#compdef lv lvtool
# zsh completion for lv and lvtool: their options, card files and sources, the
# names of the card files lv finds by name, the keywords of the file after -c,
# lvtool's commands and import's formats.

# The folders lv looks in for a name without "/", in its order.
_lv_folders() {
  reply=(${(s.:.)LVPATH})
  if [[ $XDG_DATA_HOME == /* ]]; then
    reply+=($XDG_DATA_HOME/lanternview)
  elif [[ -n $HOME ]]; then
    reply+=($HOME/.local/share/lanternview)
  fi
  reply+=(/var/cache/lanternview ${${commands[lv]:-/usr/bin/lv}:h}/../share/lanternview)
}

_lv_names() {
  local dir reply
  local -a names
  _lv_folders
  for dir in $reply; do
    names+=($dir/*.lvc(N:t:r))
  done
  _files -g '*.lvc(-.)'
  compadd -a names
}

# The keywords of the card file named on the line, from lvtool dump.
_lv_keywords() {
  local word file dir reply
  for word in ${words[2,-1]:#-*}; do
    [[ $word == $words[CURRENT] ]] && continue
    for file in $word $word.lvc; do
      [[ -f $file ]] && break 2
    done
    file=
    _lv_folders
    for dir in $reply; do
      [[ -f $dir/$word.lvc ]] && { file=$dir/$word.lvc; break 2 }
    done
    break
  done
  [[ -n $file ]] || return 1
  local -a keywords
  keywords=(${(f)"$(lvtool dump $file --card 1 2>/dev/null |
    sed -n '/^keywords (in the order of the index)$/,/^$/{s/^  "\(.*\)" *-> .*/\1/p}')"})
  compadd -a keywords
}

_lv() {
  _arguments \
    '(-ns)-s[snow check]' \
    '(-s)-ns[no snow check]' \
    '-m[monochrome colours]' \
    '-a[frame style and colours]:fs bc wc tc hc lc sc ac:' \
    '-c[open at the card of a keyword]:keyword:_lv_keywords' \
    '-n[open at card N]:card number:' \
    '-r[open at the card of the word under the cursor]' \
    '-d[default card]:card number:' \
    '-h[history size]:locations:' \
    '(-ma -nm)-mi[mouse on, off at exit]' \
    '(-mi -nm)-ma[mouse already on, left on]' \
    '(-mi -ma)-nm[no mouse]' \
    '--help[the options]' \
    '--version[the version]' \
    '1:card file:_lv_names'
}

_lvtool() {
  local -a commands
  commands=(
    'build:compile a card source into a card file'
    'dump:show headers, cards, links, keywords and text'
    'decompile:write the source that builds back to the same bytes'
    'check:validate every structure of a card file'
    'config:show or rewrite the settings inside an lv program'
    'import:read installed documentation into card files'
  )
  if (( CURRENT == 2 )); then
    _describe command commands
    return
  fi
  case $words[2] in
  build) _arguments '-o[card file]:card file:_files -g "*.lvc"' '--werror[a warning fails]' '1:source:_files -g "*.lvs"' ;;
  decompile) _arguments '-o[source]:source:_files -g "*.lvs"' '1:card file:_files -g "*.lvc"' ;;
  dump) _arguments '--card[one card]:card number:' '1:card file:_files -g "*.lvc"' ;;
  check) _arguments '1:card file:_files -g "*.lvc"' ;;
  config) _arguments '--show[the settings]' '1:lv program:_files' ;;
  import)
    if (( CURRENT == 3 )); then
      compadd info man md --system
      return
    fi
    case $words[3] in
    info) _arguments '-o[card file]:card file:_files' '--into[library]:folder:_files -/' '--all[every manual]' \
            '1:manual:_lv_info_manuals' ;;
    man) _arguments '-o[card file]:card file:_files' '--into[library]:folder:_files -/' '--all[every page]' \
           '*:page:_files' ;;
    md) _arguments '-o[card file or folder]:output:_files' '*:Markdown file:_files -g "*.md"' ;;
    --system) _arguments '--root[the root the system lies under]:folder:_files -/' ;;
    esac ;;
  esac
}

_lv_info_manuals() {
  local dir
  local -a manuals
  for dir in ${(s.:.)${INFOPATH:-/usr/share/info:/usr/local/share/info}}; do
    manuals+=($dir/*.info(|.gz)(N:t))
  done
  compadd ${${manuals%.gz}%.info}
}

case $service in
lv) _lv "$@" ;;
lvtool) _lvtool "$@" ;;
esac
