#!/usr/bin/env python3
"""Writes the seed corpus of each fuzz target into fuzz/corpus/<target>/.

The input layouts are those the targets' own comments describe."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
BUFFER = 32764  # the event buffer's size in bytes


def date(year, month, day):
    return struct.pack('<HBB', year - 1900, month - 1, day - 1)


NO_PAUSE, WAIT, ONCE, ALT, NO_OWN, NO_MONTH, LOWER, OWN_DIR = (1 << i for i in range(8))


def run(when, options, own=b'', month=b''):
    return when + bytes([options]) + struct.pack('<H', len(own)) + own + month


def month_file(*lines, title=b'NIVEX events for a month', end=b'\r\n'):
    return title + end + b''.join(line + end for line in lines)


def bundled(name, count):
    with open(os.path.join(HERE, '..', 'data', name), 'rb') as f:
        return b''.join(f.read().split(b'\n')[:count]) .replace(b'\r', b'\r\n')


def filler(size):
    """Non-matching full lines of exactly `size` bytes."""
    line = b'S1231     filler line that never matches\r\n'
    out = line * (size // len(line))
    rest = size - len(out)
    if rest:
        out += (b'x' * (rest - 1) + b'\n') if rest > 1 else b'\n'
    return out


def scan_seeds():
    feb29 = date(2024, 2, 29)
    jun28 = date(2026, 6, 28)  # a Sunday
    title = b'NIVEX events for June\r\n'
    seeds = {
        'bundled_february': run(feb29, NO_PAUSE | NO_OWN, month=bundled('NIVEX.FEB', 12)),
        'bundled_with_personal': run(
            date(2024, 2, 1), NO_PAUSE, own=month_file(b'B0201     me', b'R0000     every day'),
            month=bundled('NIVEX.FEB', 8)),
        'forms_and_flags': run(jun28, NO_PAUSE | NO_OWN, month=month_file(
            b'S0028     every 28th', b'S0600     all June', b'S0628     the day',
            b'b0628     lower-case kind', b'S062819141Sunday only', b'S062819142Monday only',
            b'S06281914Cmore text', b'B0628     no year', b'S0628')),
        'short_lines_and_bare_cr': run(jun28, NO_PAUSE | NO_OWN, month=b'T\nS0628\nS0628\r\nR0628\n\n\r\nS0628    1\r\nS06'),
        'title_from_second_byte': run(jun28, NO_PAUSE | NO_OWN, month=b'\nS0628     first\n'),
        'title_only': run(jun28, NO_PAUSE | NO_OWN, month=b'just a title'),
        'empty_files': run(jun28, NO_PAUSE, own=b'', month=b''),
        'ranges': run(jun28, NO_PAUSE | NO_OWN, month=month_file(
            b'R06200630 inside', b'R12010105 across the new year', b'R00250003 monthly wrap',
            b'R00310002 past a short month', b'R0628     one day', b'R06280000 harmless on its own date')),
        'range_across_months': run(date(2025, 2, 28), NO_PAUSE | NO_OWN,
                                   month=month_file(b'R00300005 into March', b'R02310301 past February')),
        'malformed_range': run(jun28, NO_PAUSE | NO_OWN, month=month_file(b'R1399     no date')),
        'hundred_and_one': run(jun28, NO_PAUSE | NO_OWN, month=month_file(*[b'S0628     line'] * 101)),
        'paging_with_wait': run(jun28, WAIT | LOWER | ALT, own=month_file(*[b'B0628     own'] * 10),
                                month=month_file(*[b'S06281900 event'] * 30)),
        'missing_month_file': run(jun28, NO_PAUSE | NO_MONTH, own=month_file(b'S0628     own')),
        'personal_is_directory': run(jun28, NO_PAUSE | OWN_DIR, month=month_file(b'S0628     x')),
        # The buffer's edges: a line ending on its last byte, one across it,
        # one that cannot fit, and a title longer than the buffer.
        'line_ends_at_buffer_end': run(jun28, NO_PAUSE | NO_OWN, month=title + filler(
            BUFFER - len(title) - 16) + b'S0628     edge\r\n' + b'S0628     next\r\n'),
        'line_across_buffer_end': run(jun28, NO_PAUSE | NO_OWN, month=title + filler(
            BUFFER - len(title) - 8) + b'S0628     across the edge\r\n'),
        'line_too_long': run(jun28, NO_PAUSE | NO_OWN, month=title + b'S0628' + b'y' * BUFFER + b'\n'),
        'title_too_long': run(jun28, NO_PAUSE | NO_OWN, month=b't' * (BUFFER + 10) + b'\nS0628     x\n'),
    }
    return seeds


def day_number_seeds():
    when = date(2024, 2, 29)
    return {
        'leap_day': when + b'0229' + b'R02280301',
        'day_past_month': date(2023, 2, 1) + b'0231' + b'R00310005',
        'not_a_date': when + b'1300' + b'R1399',
        'new_year': date(2025, 1, 1) + b'1231' + b'R12200110',
        'monthly': date(2026, 6, 28) + b'0628' + b'R00250003',
        'high_bytes': when + b'\xff\x800\x01' + b'R\xff\xff\xff\xff\x80\x80\x80\x80',
    }


def moment(seconds):
    return struct.pack('<q', seconds)


def date_word_seeds():
    june_28_2024 = 1719576000  # 2024-06-28 12:00 UTC
    return {
        'plain': moment(june_28_2024) + b'0229',
        'not_leap': moment(june_28_2024 - 366 * 86400) + b'0229',
        'signs_and_blanks': moment(1704067200) + b' 1+3',
        'short': moment(1704067200) + b'7',
        'month_13': moment(1704067200) + b'1301',
        'trailing': moment(1704067200) + b'0401xyz',
        'negative': moment(1704067200) + b'-1-1',
        'year_40000': moment(1200166045428) + b'0229',
        'past_int_years': moment(67767978031578228) + b'1231',
        'last_moment': moment(2**63 - 1) + b'0301',
        'first_moment': moment(-2**63) + b'0228',
    }


def fixtures(extension, prefix=b''):
    """The importer's test fixtures of one kind, as they are."""
    folder = os.path.join(HERE, '..', 'tests', 'tools', 'fixtures')
    seeds = {}
    for name in sorted(os.listdir(folder)):
        if name.endswith(extension):
            with open(os.path.join(folder, name), 'rb') as f:
                seeds[name[:-len(extension)]] = prefix + f.read()
    return seeds


OWN, JUN = 0, 6  # check_fuzz's file choice


def check_seeds():
    return {
        'slips_in_own_file': bytes([OWN]) + date(2023, 3, 12) + (
            b'Own\r\nR03150310 swapped\r\nB02291996 leap\r\nB1224 1990 late year\r\n'
            b'R0700    2Mondays\r\nS0628\x1b[2J x\r\n'),
        'carriage_returns_alone': bytes([JUN]) + date(2024, 6, 28) + b'June\rS0628     a\rS0629     b\r',
        'month_file_lines': bytes([JUN]) + date(2024, 6, 28) + (
            b'June\nS06281990 Sam\nS0628    Cgoes on\nR06200705 range\nS0600     all June\n'
            b'S0028     every 28th\nR00250005 monthly\n'),
        'line_past_the_buffer': bytes([OWN]) + date(2024, 1, 1) + (
            b'Own\n' + b'S0101     ' + b'y' * (BUFFER - 4) + b'\nx0101     after\n'),
    }


EVENTS, BIRTHDAYS = 0, 1  # calendar_import_fuzz's option bits


def calendar_import_seeds():
    return {
        'fixed_dates': bytes([EVENTS]) + (
            b'01/12\tNumeric\nJan 7\tShort name\n9 Jan\tDay first\nFeb\tMonth alone\n'
            b'12/31\tWith a year, 1959\n\tcontinued\n'),
        'moving_and_directives': bytes([BIRTHDAYS]) + (
            b'#include <none.cal>\n#ifndef X\nLANG=C\nEaster=Ostern\nOstern+1\tMonday\n'
            b'May Sun+2\tMother\n* 15\tmonthly\n/* a\ncomment */\n// line comment\n'
            b'03/20*\tequinox\n02/30\tnone\n'),
        'long_text': bytes([EVENTS]) + b'06/28\t' + b'word ' * 200 + b'\n',
    }


def nesting_seeds():
    seeds = fixtures('.ics')
    seeds.update({
        'unended': (b'BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nSUMMARY:cut\r\nBEGIN:VALARM\r\n'
                    b'BEGIN:VEVENT\r\nSUMMARY:next\r\nEND:VEVENT\r\nEND:VALARM\r\n'
                    b'BEGIN:VEVENT\r\nBEG\r\n IN:X\r\n'),
        'deep': b'BEGIN:VCALENDAR\n' + b'BEGIN:X\n' * 70 + b'END:X\n' * 70,
    })
    return seeds


def main():
    # icalendar_fuzz takes a first byte for the kind letter: 3 is R.
    for target, seeds in (('scan_fuzz', scan_seeds()), ('day_numbers_fuzz', day_number_seeds()),
                          ('date_word_fuzz', date_word_seeds()),
                          ('vcard_fuzz', fixtures('.vcf')),
                          ('icalendar_fuzz', fixtures('.ics', b'\x03')),
                          ('check_fuzz', check_seeds()),
                          ('calendar_import_fuzz', calendar_import_seeds()),
                          ('nesting_fuzz', nesting_seeds())):
        folder = os.path.join(HERE, 'corpus', target)
        os.makedirs(folder, exist_ok=True)
        for name, data in seeds.items():
            with open(os.path.join(folder, name), 'wb') as f:
                f.write(data)


if __name__ == '__main__':
    main()
