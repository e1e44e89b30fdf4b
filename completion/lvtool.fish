# fish completion for lvtool: its commands, their options, the files each reads
# and import's formats.

set -l commands build dump decompile check config import
complete -c lvtool -f
complete -c lvtool -n "not __fish_seen_subcommand_from $commands" -a build -d 'Compile a card source into a card file'
complete -c lvtool -n "not __fish_seen_subcommand_from $commands" -a dump -d 'Show headers, cards, links, keywords and text'
complete -c lvtool -n "not __fish_seen_subcommand_from $commands" -a decompile -d 'Write the source that builds back the same bytes'
complete -c lvtool -n "not __fish_seen_subcommand_from $commands" -a check -d 'Validate every structure of a card file'
complete -c lvtool -n "not __fish_seen_subcommand_from $commands" -a config -d 'Show or rewrite the settings inside an lv program'
complete -c lvtool -n "not __fish_seen_subcommand_from $commands" -a import -d 'Read installed documentation into card files'
complete -c lvtool -n "not __fish_seen_subcommand_from $commands" -l help -d 'The usage'
complete -c lvtool -n "not __fish_seen_subcommand_from $commands" -l version -d 'The version'

complete -c lvtool -n '__fish_seen_subcommand_from build' -k -a '(__fish_complete_suffix .lvs)'
complete -c lvtool -n '__fish_seen_subcommand_from build' -l werror -d 'A warning fails the build'
complete -c lvtool -n '__fish_seen_subcommand_from dump decompile check' -k -a '(__fish_complete_suffix .lvc)'
complete -c lvtool -n '__fish_seen_subcommand_from dump' -l card -x -d 'One card, counted from 1'
complete -c lvtool -n '__fish_seen_subcommand_from build decompile import' -s o -r -F -d 'The file to write'
complete -c lvtool -n '__fish_seen_subcommand_from config' -F
complete -c lvtool -n '__fish_seen_subcommand_from config' -l show -d 'The settings'

set -l formats info man md
complete -c lvtool -n "__fish_seen_subcommand_from import; and not __fish_seen_subcommand_from $formats" -a info -d 'GNU info manuals'
complete -c lvtool -n "__fish_seen_subcommand_from import; and not __fish_seen_subcommand_from $formats" -a man -d 'Manual pages'
complete -c lvtool -n "__fish_seen_subcommand_from import; and not __fish_seen_subcommand_from $formats" -a md -d 'Markdown files'
complete -c lvtool -n "__fish_seen_subcommand_from import; and not __fish_seen_subcommand_from $formats" -l system -d 'Every manual and page into the system library'
complete -c lvtool -n '__fish_seen_subcommand_from import' -l root -x -a '(__fish_complete_directories)' -d 'With --system: the root the system lies under'
complete -c lvtool -n '__fish_seen_subcommand_from info man' -l all -d 'Every manual or page, only what changed'
complete -c lvtool -n '__fish_seen_subcommand_from info man' -l into -x -a '(__fish_complete_directories)' -d 'The help library'
complete -c lvtool -n '__fish_seen_subcommand_from info' -a '(for dir in (string split : -- (set -q INFOPATH; and echo $INFOPATH; or echo /usr/share/info:/usr/local/share/info)); for f in $dir/*.info $dir/*.info.gz; string replace -r ".*/(.*)\.info(\.gz)?\$" "\$1" -- $f; end; end)'
complete -c lvtool -n '__fish_seen_subcommand_from man md' -F
