# fish completion for nivex-setup: its options, and the data directory.
complete -c nivex-setup -f -a '(__fish_complete_directories)'
complete -c nivex-setup -s n -l dry-run -d 'print what would be done and change nothing'
complete -c nivex-setup -l own-only -d 'month files of your own instead of links to the bundled ones'
complete -c nivex-setup -l remove -d 'take out everything that nivex-setup added'
complete -c nivex-setup -l sync -r -F -d 'bring the dates of this vdir or file in every day'
complete -c nivex-setup -s h -l help -d 'show the help and exit'
complete -c nivex-setup -s V -l version -d 'show the version and exit'
