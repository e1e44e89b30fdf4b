# fish completion for lv: its options, card files, the names of the card files
# lv finds by name, and after -c the keywords of the file on the line.

# The folders lv looks in for a name without "/", in its order.
function __lv_folders
    string split : -- $LVPATH | string match -v ''
    if string match -q '/*' -- "$XDG_DATA_HOME"
        echo $XDG_DATA_HOME/lanternview
    else if set -q HOME
        echo $HOME/.local/share/lanternview
    end
    echo /var/cache/lanternview
    set -l program (command -s lv; or echo /usr/bin/lv)
    echo (string replace -r '/[^/]*$' '' -- $program[1])/../share/lanternview
end

function __lv_names
    for dir in (__lv_folders)
        for file in $dir/*.lvc
            string replace -r '.*/(.*)\.lvc$' '$1' -- $file
        end
    end
end

# The keywords of the card file named on the line, from lvtool dump.
function __lv_keywords
    set -l words (commandline -opc)
    set -e words[1]
    set -l file
    set -l skip 0
    for word in $words
        if test $skip -gt 0
            set skip (math $skip - 1)
        else if test "$word" = -a
            set skip 8
        else if contains -- $word -c -n -d -h
            set skip 1
        else if not string match -q -- '-*' $word
            set file $word
            break
        end
    end
    test -n "$file"; or return
    set -l found
    for candidate in $file $file.lvc (for dir in (__lv_folders); echo $dir/$file.lvc; end)
        if test -f $candidate
            set found $candidate
            break
        end
    end
    test -n "$found"; or return
    lvtool dump $found --card 1 2>/dev/null |
        sed -n '/^keywords (in the order of the index)$/,/^$/{s/^  "\(.*\)" *-> .*/\1/p}'
end

complete -c lv -o s -d 'Snow check'
complete -c lv -o ns -d 'No snow check'
complete -c lv -o m -d 'Monochrome colours'
complete -c lv -o a -x -d 'Frame style and colours: fs bc wc tc hc lc sc ac'
complete -c lv -o c -x -a '(__lv_keywords)' -d 'Open at the card of a keyword'
complete -c lv -o n -x -d 'Open at card N'
complete -c lv -o r -d 'Open at the card of the word under the cursor'
complete -c lv -o d -x -d 'Default card'
complete -c lv -o h -x -d 'History size'
complete -c lv -o mi -d 'Mouse on, off at exit'
complete -c lv -o ma -d 'Mouse already on, left on'
complete -c lv -o nm -d 'No mouse'
complete -c lv -l help -d 'The options'
complete -c lv -l version -d 'The version'
complete -c lv -k -a '(__lv_names)' -d 'Card file'
