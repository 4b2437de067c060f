// nivex-import on iCalendar files: which events become lines, which are
// counted and why, and that a file no one here wrote reads as it should.
#include "tests/tools/run_tool.hpp"

#include <gtest/gtest.h>

#include <string>

namespace nivex::testing {
namespace {

namespace fs = std::filesystem;

// Feeds the import tool iCalendar text, mostly built in the test, and checks which events become
// lines and how the others are reported. The tables of cases go through one runner, which imports
// each text into a new file and compares the lines and the messages. With -v a message with file
// and line comes for each skipped event, ahead of the summary that counts them by reason, and the
// helpers here build that summary. One test then runs the main program on imported lines, and the
// last one imports whole exports from disk and checks the files they give.
std::string summary_of(int added, const std::string& skipped = {}) {
    std::string text = "nivex-import: OWN: " + std::to_string(added) +
                       (added == 1 ? " line" : " lines") + " added, 0 already there\n";
    if (!skipped.empty()) text += "nivex-import: skipped:\n" + skipped;
    return text;
}

// For a run in which no event gave a line. It differs from a summary of 0 lines added: no file is
// written, so the case leaves its expected lines empty. `skipped` must hold at least one reason
// and end in a line feed, since the heading is written in any case.
std::string nothing_found(const std::string& skipped) {
    return "nivex-import: no entry with a fixed date found; nothing written\n"
           "nivex-import: skipped:\n" +
           skipped;
}

// `err` is the text expected on the error output, with the -v messages first and the summary after
// them. Several cases leave out -v and so pin the count of a reason without its message.
struct CalendarCase {
    const char* name;
    std::vector<std::string> options;
    std::string file;  // c.ics
    std::string lines; // after the new file's title; empty when nothing is written
    std::string err;
};

// Each case uses the same file name, which is why the expected -v messages begin with c.ics and a
// line number.
void run_cases(const std::vector<CalendarCase>& cases) {
    for (const CalendarCase& c : cases) {
        SCOPED_TRACE(c.name);
        expect_import_into_new("c.ics", c.file, c.options, c.lines, c.err);
    }
}

// Google's birthday calendar gives each birthday as one day with its
// earlier years added, or as one occurrence a year given apart.
TEST(ImportCalendar, BirthdaysOnListedDays) {
    const std::string instances =
        event("UID:BIRTHDAY_b@google.com\nRECURRENCE-ID;VALUE=DATE:20120305\n"
              "DTSTART;VALUE=DATE:20120305\nSUMMARY:Bo Example's birthday\n") +
        event("UID:BIRTHDAY_b@google.com\nRECURRENCE-ID;VALUE=DATE:20130305\n"
              "DTSTART;VALUE=DATE:20130305\nSUMMARY:Bo Example's birthday\n") +
        event("UID:BIRTHDAY_b@google.com\nRECURRENCE-ID;VALUE=DATE:20140305\n"
              "DTSTART;VALUE=DATE:20140305\nSUMMARY:Bo Example's birthday\n");
    const std::string occurrence =
        "skipped: one occurrence of a recurring event (RECURRENCE-ID): Bo Example's birthday\n";
    // An event with listed days gives a line if they share its month and day, as December 10 in
    // 2012, 2013 and 2014; COUNT=1 with such days does not make it an event that ends. In the case
    // with both forms the UIDs differ, so the first occurrence is again taken for an event, but
    // its line repeats the one before it: two skipped as occurrences and one as a repeat. DTEND is
    // the day after the last, so July 4 to 6 becomes 0704 to 0705.
    run_cases({
        {"one_day_with_earlier_years",
         {"--kind", "B"},
         calendar(event("DTSTART;VALUE=DATE:20141210\nDTEND;VALUE=DATE:20141211\n"
                        "RRULE:FREQ=DAILY;INTERVAL=1;COUNT=1\nRDATE:20131210Z\nRDATE:20121210Z\n"
                        "UID:2014_BIRTHDAY_a@google.com\nSUMMARY:Ada Example's birthday\n")),
         "B1210     Ada Example's birthday\r\n",
         summary_of(1)},
        {"one_day_listed_again_with_earlier_years",
         {"--kind", "B"},
         calendar(event("DTSTART;VALUE=DATE:20141210\nRDATE;VALUE=DATE:20121210,20141210\n"
                        "SUMMARY:Ada Example's birthday\n")),
         "B1210     Ada Example's birthday\r\n",
         summary_of(1)},
        {"occurrences_without_their_event",
         {"--kind", "B", "-v"},
         calendar(instances),
         "B0305     Bo Example's birthday\r\n",
         "c.ics:9: " + occurrence + "c.ics:15: " + occurrence +
             summary_of(1, "        2  one occurrence of a recurring event (RECURRENCE-ID)\n")},
        {"both_forms_give_one_line",
         {"--kind", "B"},
         calendar(event("DTSTART;VALUE=DATE:20140305\nRRULE:FREQ=DAILY;COUNT=1\n"
                        "RDATE;VALUE=DATE:20130305,20120305\nUID:2014_BIRTHDAY_b@google.com\n"
                        "SUMMARY:Bo Example's birthday\n") +
                  instances),
         "B0305     Bo Example's birthday\r\n",
         summary_of(1, "        2  one occurrence of a recurring event (RECURRENCE-ID)\n"
                       "        1  event that gives the same line as one before it\n")},
        {"one_off_with_its_day_in_other_years",
         {},
         calendar(event("DTSTART;VALUE=DATE:20200704\nDTEND;VALUE=DATE:20200706\n"
                        "RDATE;VALUE=DATE:20210704,20220704\nSUMMARY:Lake weekend\n")),
         "R07040705 Lake weekend\r\n",
         summary_of(1)},
        {"listed_days_on_other_days",
         {"-v"},
         calendar(event("DTSTART;VALUE=DATE:20200704\nRDATE;VALUE=DATE:20210801\n"
                        "SUMMARY:Two parties\n")),
         "",
         "c.ics:3: skipped: event on listed days (RDATE) that differ in month or day: Two "
         "parties\n" +
             nothing_found(
                 "        1  event on listed days (RDATE) that differ in month or day\n")},
        {"added_day_outside_a_yearly_rule",
         {"-v"},
         calendar(event("DTSTART;VALUE=DATE:20200704\nRRULE:FREQ=YEARLY\n"
                        "RDATE;VALUE=DATE:20200801\nSUMMARY:Fair\n")),
         "",
         "c.ics:3: skipped: event with added days (RDATE) outside its rule: Fair\n" +
             nothing_found("        1  event with added days (RDATE) outside its rule\n")},
        {"added_day_on_a_yearly_rule",
         {},
         calendar(event("DTSTART;VALUE=DATE:20200704\nRRULE:FREQ=YEARLY\n"
                        "RDATE;VALUE=DATE:20300704\nSUMMARY:Fair\n")),
         "R0704     Fair\r\n",
         summary_of(1)},
        {"occurrences_of_an_event_in_the_file",
         {"-v"},
         calendar(event("UID:u1\nDTSTART;VALUE=DATE:20200704\nRRULE:FREQ=YEARLY\nSUMMARY:Fair\n") +
                  event("UID:u1\nRECURRENCE-ID;VALUE=DATE:20210704\nDTSTART;VALUE=DATE:20210705\n"
                        "SUMMARY:Fair, a day late\n")),
         "R0704     Fair\r\n",
         "c.ics:9: skipped: one occurrence of a recurring event (RECURRENCE-ID): Fair, a day "
         "late\n" +
             summary_of(1, "        1  one occurrence of a recurring event (RECURRENCE-ID)\n")},
        // Each alone, on its own day or moved, is one occurrence, not an event.
        {"lone_occurrences",
         {"-v"},
         calendar(event("UID:u1\nRECURRENCE-ID;VALUE=DATE:20210704\nDTSTART;VALUE=DATE:20210704\n"
                        "SUMMARY:Fair\n") +
                  event("UID:u2\nRECURRENCE-ID;VALUE=DATE:20210704\nDTSTART;VALUE=DATE:20210705\n"
                        "SUMMARY:Fair, a day late\n")),
         "",
         "c.ics:3: skipped: one occurrence of a recurring event (RECURRENCE-ID): Fair\n"
         "c.ics:9: skipped: one occurrence of a recurring event (RECURRENCE-ID): Fair, a day "
         "late\n" +
             nothing_found("        2  one occurrence of a recurring event (RECURRENCE-ID)\n")},
    });
}

// The cut-off events have a start, a yearly rule and a summary, so they would give a line for 0101
// if their END were there. They are skipped for that alone, and the events around them must still
// be read.
TEST(ImportCalendar, AnEventWithoutItsEndEndsAtTheNext) {
    const std::string yearly = "RRULE:FREQ=YEARLY\n";
    // The number in each message is the line of the BEGIN:VEVENT: 3 after a VERSION line, 2
    // without one, and 7 after a whole event of five lines. The last line of the third text has no
    // line feed, yet its summary is still named. An event inside X-WRAP is reported as not read,
    // since its content is not looked at. A calendar without its END and an END that closes
    // nothing cost no event and are not counted.
    run_cases({
        {"cut_off_by_the_next_event",
         {"-v"},
         "BEGIN:VCALENDAR\nVERSION:2.0\nBEGIN:VEVENT\nDTSTART;VALUE=DATE:20200101\n" + yearly +
             "SUMMARY:Cut off\n" +
             event("DTSTART;VALUE=DATE:20200202\n" + yearly + "SUMMARY:Read after it\n") +
             event("DTSTART;VALUE=DATE:20200303\n" + yearly + "SUMMARY:And this one\n") +
             "END:VCALENDAR\n",
         "R0202     Read after it\r\nR0303     And this one\r\n",
         "c.ics:3: skipped: event without its END: Cut off\n" +
             summary_of(2, "        1  event without its END\n")},
        {"cut_off_inside_its_alarm",
         {"-v"},
         "BEGIN:VCALENDAR\nBEGIN:VEVENT\nDTSTART;VALUE=DATE:20200101\n" + yearly +
             "SUMMARY:Cut off\nBEGIN:VALARM\nTRIGGER:-P1D\n" +
             event("DTSTART;VALUE=DATE:20200202\n" + yearly + "SUMMARY:Read after it\n") +
             "END:VCALENDAR\n",
         "R0202     Read after it\r\n",
         "c.ics:2: skipped: event without its END: Cut off\n" +
             summary_of(1, "        1  event without its END\n")},
        {"cut_off_by_the_end_of_the_file",
         {"-v"},
         "BEGIN:VCALENDAR\n" +
             event("DTSTART;VALUE=DATE:20200202\n" + yearly + "SUMMARY:Read before it\n") +
             "BEGIN:VEVENT\nDTSTART;VALUE=DATE:20200101\n" + yearly + "SUMMARY:Cut off",
         "R0202     Read before it\r\n",
         "c.ics:7: skipped: event without its END: Cut off\n" +
             summary_of(1, "        1  event without its END\n")},
        {"an_event_inside_another_component",
         {"-v"},
         calendar("BEGIN:X-WRAP\n" +
                  event("DTSTART;VALUE=DATE:20200101\n" + yearly + "SUMMARY:Wrapped\n") +
                  "END:X-WRAP\n" +
                  event("DTSTART;VALUE=DATE:20200202\n" + yearly + "SUMMARY:Read after it\n")),
         "R0202     Read after it\r\n",
         "c.ics:4: skipped: event inside another component, or one libical cannot read: (not "
         "read)\n" +
             summary_of(1, "        1  event inside another component, or one libical cannot "
                           "read\n")},
        {"a_calendar_without_its_end_ends_at_the_next",
         {},
         "BEGIN:VCALENDAR\nVERSION:2.0\n" +
             event("DTSTART;VALUE=DATE:20200101\n" + yearly + "SUMMARY:In the first\n") +
             calendar(event("DTSTART;VALUE=DATE:20200202\n" + yearly + "SUMMARY:In the next\n")),
         "R0101     In the first\r\nR0202     In the next\r\n",
         summary_of(2)},
        {"an_end_that_closes_nothing",
         {},
         "BEGIN:VCALENDAR\nEND:VEVENT\nEND:VALARM\n" +
             event("DTSTART;VALUE=DATE:20200202\n" + yearly + "SUMMARY:Read after it\n") +
             "END:VCALENDAR\n",
         "R0202     Read after it\r\n",
         summary_of(1)},
    });
}

// No line shows on a day on which the event does not occur.
TEST(ImportCalendar, EachLineShowsOnTheEventsDaysOnly) {
    // `end` is the day after the last, as DTEND has it for whole days. February 27 to March 2 is
    // thus three days, and the line runs from the 27th for three days, 0027 to 0029, although the
    // last of them is March 1 in 2023.
    const auto monthly = [](const char* start, const char* end, const char* text) {
        return calendar(event(std::string("DTSTART;VALUE=DATE:") + start + "\nDTEND;VALUE=DATE:" +
                              end + "\nRRULE:FREQ=MONTHLY\nSUMMARY:" + text + "\n"));
    };
    // September 2, 2024 is a Monday, flag 2, since the flags count from Sunday as 1. A rule
    // without BYDAY takes the weekday from this start; with BYDAY=TU the line has flag 3, so the
    // rule's weekday wins.
    const auto weekly = [](const std::string& properties) {
        return calendar(event("DTSTART:20240902T170000\nDTEND:20240902T180000\n" + properties));
    };
    // A monthly event must start by the 28th, which each month has, and start plus length less one
    // must not pass 31. January 20 to February 3 is 15 days and would reach 34. The event from the
    // 31st breaks both rules and is reported for its start day. An end at midnight does not count
    // the day it begins, so the watch until January 1 stays at 1230 to 1231, while an end at 17:00
    // counts its day. The weekly text is cut to 77 columns, 74 of text and three dots.
    run_cases({
        {"monthly_27th_to_29th",
         {},
         monthly("20230227", "20230302", "Meter readings"),
         "R00270029 Meter readings\r\n",
         summary_of(1)},
        {"monthly_on_a_day_some_months_lack",
         {"-v"},
         monthly("20230131", "20230202", "Month end"),
         "",
         "c.ics:3: skipped: monthly event on a day that some months lack: Month end\n" +
             nothing_found("        1  monthly event on a day that some months lack\n")},
        {"monthly_on_the_29th",
         {},
         monthly("20230129", "20230130", "Late in the month"),
         "",
         nothing_found("        1  monthly event on a day that some months lack\n")},
        {"monthly_on_the_28th",
         {},
         monthly("20230128", "20230129", "Late in the month"),
         "R0028     Late in the month\r\n",
         summary_of(1)},
        {"monthly_across_a_months_end",
         {"-v"},
         monthly("20230120", "20230204", "Fortnight"),
         "",
         "c.ics:3: skipped: monthly event that crosses a month's end: Fortnight\n" +
             nothing_found("        1  monthly event that crosses a month's end\n")},
        // The 1st to the 31st of each month is every day; from the 2nd it reaches the 32nd.
        {"monthly_of_31_days_from_the_1st",
         {},
         monthly("20230101", "20230201", "All month"),
         "R00010031 All month\r\n",
         summary_of(1)},
        {"monthly_of_31_days_from_the_2nd",
         {},
         monthly("20230102", "20230202", "All month"),
         "",
         nothing_found("        1  monthly event that crosses a month's end\n")},
        {"cancelled",
         {"-v"},
         calendar(event("DTSTART;VALUE=DATE:20200704\nRRULE:FREQ=YEARLY\nSTATUS:CANCELLED\n"
                        "SUMMARY:Fair\n") +
                  event("DTSTART;VALUE=DATE:20200705\nRRULE:FREQ=YEARLY\nSTATUS:CONFIRMED\n"
                        "SUMMARY:Parade\n")),
         "R0705     Parade\r\n",
         "c.ics:3: skipped: cancelled event (STATUS:CANCELLED): Fair\n" +
             summary_of(1, "        1  cancelled event (STATUS:CANCELLED)\n")},
        {"timed_yearly_over_three_days",
         {},
         calendar(event("DTSTART:20240501T090000\nDTEND:20240503T170000\nRRULE:FREQ=YEARLY\n"
                        "SUMMARY:Book fair\n")),
         "R05010503 Book fair\r\n",
         summary_of(1)},
        {"timed_yearly_until_midnight",
         {},
         calendar(event("DTSTART:20241230T200000Z\nDTEND:20250101T000000Z\nRRULE:FREQ=YEARLY\n"
                        "SUMMARY:Year-end watch\n")),
         "R12301231 Year-end watch\r\n",
         summary_of(1)},
        {"weekly_on_two_weekdays",
         {},
         weekly("RRULE:FREQ=WEEKLY;BYDAY=MO,WE\nSUMMARY:Gym\n"),
         "R000100312Gym\r\nR000100314Gym\r\n",
         summary_of(2)},
        {"weekly_on_its_start_weekday",
         {},
         weekly("RRULE:FREQ=WEEKLY;INTERVAL=1;WKST=SU\nSUMMARY:Bins out\n"),
         "R000100312Bins out\r\n",
         summary_of(1)},
        {"weekly_over_a_weekend",
         {},
         calendar(event("DTSTART;VALUE=DATE:20240907\nDTEND;VALUE=DATE:20240909\n"
                        "RRULE:FREQ=WEEKLY\nSUMMARY:Cabin\n")),
         "R000100311Cabin\r\nR000100317Cabin\r\n",
         summary_of(2)},
        // A continuation line would show on every day, so the text is cut.
        {"weekly_text_kept_to_one_line",
         {},
         weekly("RRULE:FREQ=WEEKLY;BYDAY=TU\nSUMMARY:Choir practice in the hall behind the "
                "church, bring the folder with the new scores and a pencil\n"),
         "R000100313Choir practice in the hall behind the church, bring the folder with the "
         "ne...\r\n",
         summary_of(1) +
             "nivex-import: 1 text shortened to 1 line (a weekday's), ending in \"...\"\n"},
        {"every_other_week",
         {"-v"},
         weekly("RRULE:FREQ=WEEKLY;INTERVAL=2;BYDAY=MO\nSUMMARY:Payday\n"),
         "",
         "c.ics:3: skipped: event that recurs every few weeks (INTERVAL): Payday\n" +
             nothing_found("        1  event that recurs every few weeks (INTERVAL)\n")},
        {"weekly_in_one_month",
         {},
         weekly("RRULE:FREQ=WEEKLY;BYMONTH=6\nSUMMARY:Summer course\n"),
         "",
         nothing_found("        1  event that recurs in another way\n")},
        {"daily",
         {},
         weekly("RRULE:FREQ=DAILY\nSUMMARY:Stand-up\n"),
         "",
         nothing_found("        1  event that recurs daily\n")},
    });
}

// The program shows a weekly line on its weekday only, and a monthly range
// in the month it reports on: the third day of one from February 27, March 1
// in a common year, is not shown, but no day outside the event is.
TEST(ImportCalendar, TheProgramShowsTheLinesOnTheEventsDays) {
    // Importing is only half of the rule that a line shows on the event's days: the program has to
    // read flag and month 00 in the same sense. So this test goes from calendar text to the
    // printed report.
    const TempDir dir;
    // Each file holds a title and no record, so anything in the report comes from the imported
    // file.
    for (const char* month :
         {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"})
        dir.write(std::string("NIVEX.") + month, "Nothing this month\r\n");
    // These give one line with flag 2 on all days of all months and one for 0027 to 0029. They are
    // imported once and then looked at on several days.
    dir.write("c.ics", calendar(event("DTSTART:20240902T070000\nRRULE:FREQ=WEEKLY;BYDAY=MO\n"
                                      "SUMMARY:Bins out\n") +
                                event("DTSTART;VALUE=DATE:20230227\nDTEND;VALUE=DATE:20230302\n"
                                      "RRULE:FREQ=MONTHLY\nSUMMARY:Meter readings\n")));
    // Stops here on failure, since the reports below would say nothing about the lines if the
    // import had not written them.
    const Outcome imported = run_import({"--into", "NIVEX.OWN", "c.ics"}, dir.path());
    ASSERT_EQ(imported.status, 0) << imported.err;
    struct Day {
        const char* time;
        const char* shown; // the reminders, else empty
    };
    // Most of the days are pairs, one inside and the next one outside. February 28 is the second
    // day of its range, and March 1 is the third day of the event but belongs to a month whose
    // range starts on the 27th. April has 30 days, so the 29th shows the end of the range and the
    // 30th the day after it. None of the days in 2023 is a Monday, so the weekly line must stay
    // out of those reports.
    const Day days[] = {
        {"2025-03-10 09:00:00", "   Bins out\r\n"}, // a Monday
        {"2025-03-11 09:00:00", ""},                // a Tuesday
        {"2023-02-28 09:00:00", "   Meter readings\r\n"},
        {"2023-03-01 09:00:00", ""},
        {"2023-04-29 09:00:00", "   Meter readings\r\n"},
        {"2023-04-30 09:00:00", ""},
    };
    for (const Day& day : days) {
        SCOPED_TRACE(day.time);
        const Outcome run = run_nivex({day.time, {"N"}, dir.path(), {}, ""});
        EXPECT_EQ(run.status, 0);
        // A search that starts at npos finds nothing, so the one check below covers a missing
        // greeting as well as a greeting without its line end.
        const std::size_t greeting = run.out.find("\r\n", run.out.find("\nGood "));
        ASSERT_NE(greeting, std::string::npos) << run.out;
        // An empty `shown` is told by its first character. The program then prints its sentence
        // for a day without events instead of an empty list.
        EXPECT_EQ(run.out.substr(greeting + 2),
                  *day.shown ? "\nAnd remember...\r\n" + std::string(day.shown) + "\r\n"
                             : "\nNothing has ever happened today...\r\n");
    }
}

// The message for each event names the part of the rule that cannot be read, such as COUNT=x,
// while the summary counts all three under one reason. INTERVAL=0 is a number but is refused too,
// because a step of zero never reaches a next month.
TEST(ImportCalendar, MalformedRulesAreCountedByTheirFault) {
    run_cases({
        {"three_faults",
         {"-v"},
         calendar(event("DTSTART;VALUE=DATE:20200101\nRRULE:FREQ=WEEKLY;BYDAY=XX\n"
                        "SUMMARY:No such weekday\n") +
                  event("DTSTART;VALUE=DATE:20200101\nRRULE:FREQ=YEARLY;COUNT=x\n"
                        "SUMMARY:No number\n") +
                  event("DTSTART;VALUE=DATE:20200101\nRRULE:FREQ=MONTHLY;INTERVAL=0\n"
                        "SUMMARY:Never again\n")),
         "",
         "c.ics:3: skipped: malformed recurrence rule: BYDAY=XX: No such weekday\n"
         "c.ics:8: skipped: malformed recurrence rule: COUNT=x: No number\n"
         "c.ics:13: skipped: malformed recurrence rule: INTERVAL=0: Never again\n" +
             nothing_found("        3  malformed recurrence rule\n")},
    });
}

TEST(ImportCalendar, VerboseNamesFileAndLine) {
    run_cases({
        {"no_summary",
         {"-v"},
         calendar(event("DTSTART;VALUE=DATE:20200101\nRRULE:FREQ=YEARLY\n") +
                  event("DTSTART;VALUE=DATE:20200102\nRRULE:FREQ=YEARLY\nSUMMARY:Folded\n"
                        "  over two lines\n") +
                  event("DTSTART;VALUE=DATE:20200103\nSUMMARY:Once\n")),
         "R0102     Folded over two lines\r\n",
         "c.ics:3: skipped: event without a summary or a start: (no summary)\n"
         "c.ics:13: skipped: event that does not recur: Once\n" +
             summary_of(1, "        1  event that does not recur\n"
                           "        1  event without a summary or a start\n")},
        {"summary_of_controls_alone",
         {"-v"},
         calendar(event("DTSTART;VALUE=DATE:20200101\nRRULE:FREQ=YEARLY\nSUMMARY:\x1b\x07\n")),
         "",
         "c.ics:3: skipped: event without a summary or a start: (no summary)\n" +
             nothing_found("        1  event without a summary or a start\n")},
        {"bare_events",
         {"-v"},
         event("DTSTART;VALUE=DATE:20200102\nRRULE:FREQ=YEARLY\nSUMMARY:Bare\n") +
             event("DTSTART;VALUE=DATE:20200103\nSUMMARY:Once\n"),
         "R0102     Bare\r\n",
         "c.ics:6: skipped: event that does not recur: Once\n" +
             summary_of(1, "        1  event that does not recur\n")},
        {"one_bare_event",
         {},
         event("DTSTART;VALUE=DATE:20200102\nRRULE:FREQ=YEARLY\nSUMMARY:Bare\n"),
         "R0102     Bare\r\n",
         summary_of(1)},
    });
}

// libical frees nested components by recursion, so depth is refused before it reads.
TEST(ImportCalendar, NestingIsLimited) {
    std::string deep = "BEGIN:VCALENDAR\nVERSION:2.0\n";
    for (int i = 0; i < 300000; ++i) deep += "BEGIN:X\n";
    std::string just_deep_enough = "BEGIN:VCALENDAR\n";
    // 63 components inside the calendar make 64 levels, the deepest allowed.
    for (int i = 0; i < 63; ++i) just_deep_enough += "BEGIN:X-A\n";
    // All of them are closed again before the event, which must lie directly in the calendar;
    // inside one of them it would be skipped for that reason.
    for (int i = 0; i < 63; ++i) just_deep_enough += "END:X-A\n";
    // Nesting that is too deep is an error for the whole file, with no summary of skipped events,
    // whereas the text at the limit is read as usual.
    run_cases({
        {"three_hundred_thousand_levels",
         {},
         deep,
         "",
         "c.ics:66: error: components nested more than 64 deep; no calendar read from it\n"
         "nivex-import: nothing written\n"},
        {"sixty_four_levels",
         {},
         just_deep_enough +
             event("DTSTART;VALUE=DATE:20200102\nRRULE:FREQ=YEARLY\nSUMMARY:Read\n") +
             "END:VCALENDAR\n",
         "R0102     Read\r\n",
         summary_of(1)},
    });
}

// The exports that others' programs wrote, read in place.
const fs::path interop = NIVEX_INTEROP_DIR;

// `added` is the exact count of lines, while `lines` is a sample to look for and may be empty. An
// empty `skipped` means that no event may be skipped, since the messages are compared whole.
struct ExportCase {
    const char* file;
    std::vector<std::string> options;
    std::vector<std::string> lines; // some of the lines it must give
    int added;
    std::string skipped; // as the summary lists them
};

TEST(ImportCalendar, RealExports) {
    // Ends the test as skipped, not failed, so a build without these exports still passes.
    // Elsewhere in this file the texts are built in the code and need no such files.
    if (!fs::is_directory(interop))
        GTEST_SKIP() << interop << " is absent: the real exports are not tested";
    // Counts can be checked against the events: in the first export one master and three
    // occurrences make four, of which one gives the line, two are skipped as occurrences and one
    // as a repeat. An event across the new year gives two lines, one for each side. In the weekly
    // line flag 6 is a Friday, and 0019 is the 19th of each month. The reasons have to be listed
    // in the order in which the tool prints them, which is neither by count nor by alphabet.
    const ExportCase cases[] = {
        // One birthday, as a one-day master with two earlier years and its
        // three occurrences given apart under another UID.
        {"google-birthdays-contacts.ics",
         {"--kind", "B"},
         {"B1210     PErson #2's birthday"},
         1,
         "        2  one occurrence of a recurring event (RECURRENCE-ID)\n"
         "        1  event that gives the same line as one before it\n"},
        // A bare event, timed, from December 31 to January 1, every year.
        {"evolution-eds-event5.ics",
         {},
         {"R01010101 New Year Party", "R12311231 New Year Party"},
         2,
         ""},
        {"facebook-friends-birthdays.ics", {"--kind", "B"}, {}, 310, ""},
        // Every event yearly; one whose rule ends, UNTIL before its start.
        {"apple-ical10-lotr.ics",
         {},
         {"R0308     Deaths of Denethor & Theoden"},
         36,
         "        1  event whose recurrence ends (COUNT, UNTIL)\n"},
        {"apple-ical15-Misc.History.ics", {"--kind", "S"}, {}, 438, ""},
        // Two days that the export holds twice, once under another UID.
        {"mozilla-tb-UkraineHolidays.ics",
         {},
         {},
         131,
         "       14  event that does not recur\n"
         "       46  event on a weekday-relative day (BYDAY)\n"
         "        1  one occurrence of a recurring event (RECURRENCE-ID)\n"
         "        2  event that gives the same line as one before it\n"},
        {"apple-ical10-phpicalendar.ics",
         {},
         {"R000100316Recurring Weekly", "R0019     Recurring Monthly"},
         2,
         "        3  event that does not recur\n"
         "        1  event that recurs daily\n"
         "        5  event on a weekday-relative day (BYDAY)\n"
         "        3  event whose recurrence ends (COUNT, UNTIL)\n"
         "        1  event that recurs every few weeks (INTERVAL)\n"
         "        2  one occurrence of a recurring event (RECURRENCE-ID)\n"},
        {"google-aus-holidays.ics",
         {},
         {},
         7,
         "       40  event that does not recur\n"
         "        4  event whose recurrence ends (COUNT, UNTIL)\n"
         "        2  event without a summary or a start\n"
         "       43  one occurrence of a recurring event (RECURRENCE-ID)\n"},
        {"mozilla-tb-FlandersHolidays.ics",
         {},
         {"R07010831 Zomervakantie"},
         1,
         "      110  event that does not recur\n"
         "        1  event on a weekday-relative day (BYDAY)\n"
         "        5  one occurrence of a recurring event (RECURRENCE-ID)\n"},
        {"mozilla-tb-ArmeniaHolidays.ics",
         {},
         {},
         23,
         "        3  event on a weekday-relative day (BYDAY)\n"},
        {"mozilla10-tb-SlovenianHolidays2003-2011.ics",
         {},
         {},
         10,
         "       27  event that does not recur\n"},
    };
    for (const ExportCase& c : cases) {
        SCOPED_TRACE(c.file);
        const TempDir dir;
        std::vector<std::string> args = c.options;
        // The export is named by its path in the export directory and is not copied, while OWN is
        // a name in the temporary directory. The options come first, as they would on a command
        // line.
        args.insert(args.end(), {"--into", "OWN", (interop / c.file).string()});
        const Outcome outcome = run_import(args, dir.path());
        EXPECT_EQ(outcome.status, 0);
        std::string err = summary_of(c.added);
        if (!c.skipped.empty()) err += "nivex-import: skipped:\n" + c.skipped;
        // The whole text is compared, so a change in how a single event is judged shows up here,
        // even if none of the sample lines is affected.
        EXPECT_EQ(outcome.err, err);
        const std::string own = read_file(dir.path() / "OWN");
        // With the line ends on both sides a sample has to match a whole line, not the start of a
        // longer one. The first record can be found in this way too, because the title's line end
        // comes before it.
        for (const std::string& line : c.lines)
            EXPECT_NE(own.find("\r\n" + line + "\r\n"), std::string::npos) << line;
        // Only errors fail the test; other remarks by the checker on these texts are let through.
        // On failure its full output is shown.
        const Outcome checked = run_check({"OWN"}, dir.path());
        EXPECT_EQ(checked.out.find(": error: "), std::string::npos) << checked.out;
    }
}

} // namespace
} // namespace nivex::testing
