# fish completion for nivex: the option words, and a directory after DIR.
# nivex knows a word by its first letter, in either case, so this does too.

# Whether the word being completed is taken by ALT (A) or DIR (D), which
# take the next word whatever it is, or by neither ('').
function __nivex_taken_by -a letter
    set -l taken_by ''
    for word in (commandline -opc)[2..-1]
        if test -n "$taken_by"
            set taken_by ''
        else if string match -qr '^[AaDd]' -- $word
            set taken_by (string sub -l 1 -- $word | string upper)
        end
    end
    test "$taken_by" = "$letter"
end

complete -c nivex -f
complete -c nivex -n '__nivex_taken_by D' -x -a '(__fish_complete_directories)'
complete -c nivex -n '__nivex_taken_by A' -x
# The words in the case the word is begun in.
set -l upper "__nivex_taken_by ''; and not string match -qr '^[a-z]' -- (commandline -ct)"
set -l lower "__nivex_taken_by ''; and string match -qr '^[a-z]' -- (commandline -ct)"
set -l words ALT CLEAR DIR HELP NOPAUSE ONCE WAIT
set -l meanings 'read the month files FN.JAN ... FN.DEC' 'clear the screen first' \
    'read the data files from this directory' 'show the help screen' \
    'do not stop after each screenful' 'do nothing if nivex already ran today' \
    'wait for a key at the end'
for i in (seq (count $words))
    complete -c nivex -n $upper -a $words[$i] -d $meanings[$i]
    complete -c nivex -n $lower -a (string lower -- $words[$i]) -d $meanings[$i]
end
