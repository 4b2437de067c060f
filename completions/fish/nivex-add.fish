# fish completion for nivex-add. Options come before the date (with --every,
# before the text): once a word of neither kind has been given, the rest of
# the line is text.

function __nivex_add_before_date
    set -l takes_value --year -y --until -u --weekday -w --every --ahead -a --file -f
    set -l skip 0
    for word in (commandline -opc)[2..-1]
        if test $skip = 1
            set skip 0
        else if contains -- $word $takes_value
            set skip 1
        else if test "$word" = --; or not string match -q -- '-?*' $word
            return 1
        end
    end
end

set -l weekdays Sunday Monday Tuesday Wednesday Thursday Friday Saturday
set -l options '__nivex_add_before_date'
complete -c nivex-add -f
complete -c nivex-add -n $options -s b -l birthday -d 'a birthday (kind B)'
complete -c nivex-add -n $options -s e -l event -d 'an event in history (kind S)'
complete -c nivex-add -n $options -s r -l reminder -d 'a reminder (kind R, the default)'
complete -c nivex-add -n $options -s y -l year -x -d 'the year of a birthday or event'
complete -c nivex-add -n $options -s u -l until -x -d 'a reminder shown on every day up to this one'
complete -c nivex-add -n $options -s w -l weekday -x -a "$weekdays" -d 'shown only on that weekday'
complete -c nivex-add -n $options -l every -x -a "$weekdays" -d 'a reminder on that weekday of every week'
complete -c nivex-add -n $options -s a -l ahead -x -d 'also a reminder from N days before the date'
complete -c nivex-add -n $options -s f -l file -r -F -d 'add to this file instead of the personal file'
complete -c nivex-add -n $options -s h -l help -d 'show the help and exit'
complete -c nivex-add -n $options -s V -l version -d 'show the version and exit'
