# fish completion for nivex-import: files to import, and its options.
complete -c nivex-import -s a -l ahead -x -d 'also remind from N days before each birthday'
complete -c nivex-import -s i -l into -r -F -d 'add the lines to this event file'
complete -c nivex-import -s k -l kind -x -d 'kind letter of calendar(1) and iCalendar entries' \
    -a 'B\tbirthdays S\t"events in history" R\treminders'
complete -c nivex-import -s o -l out -x -a '(__fish_complete_directories)' \
    -d 'write the month files into this directory'
complete -c nivex-import -s f -l force -d 'replace month files that exist'
complete -c nivex-import -s I -l include-dir -x -a '(__fish_complete_directories)' \
    -d 'look for included files in this directory as well'
complete -c nivex-import -s s -l sync -d 'replace the lines of each source in a block of its own'
complete -c nivex-import -s v -l verbose -d 'name every skipped line and why'
complete -c nivex-import -s h -l help -d 'show the help and exit'
complete -c nivex-import -s V -l version -d 'show the version and exit'
