# fish completion for nivex-check: event files, and its two options.
complete -c nivex-check -s h -l help -d 'show the help and exit'
complete -c nivex-check -s V -l version -d 'show the version and exit'
