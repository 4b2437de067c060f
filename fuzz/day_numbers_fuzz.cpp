// Day numbers and reminder ranges on arbitrary date texts and reported dates.
//
// Input: four bytes of reported date, a four-byte MMDD text for day_number in
// the reported year, then one event line whose columns make the reminder range.

#include "calendar/date_context.hpp"
#include "calendar/day_numbers.hpp"
#include "events/record.hpp"
#include "fuzz/harness.hpp"

#include <cstdlib>
#include <string>

namespace {

using namespace nivex;
using fuzz::expect;

bool is_valid_date_text(std::string_view mmdd) {
    const int month = two_char_number(mmdd[0], mmdd[1]);
    const int day = two_char_number(mmdd[2], mmdd[3]);
    return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    nivex::fuzz::quiet_standard_streams();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    nivex::fuzz::InputReader input({data, size});
    nivex::fuzz::reset_run_state();
    nivex::fuzz::report_on_input_date(input);
    std::string text{input.take(4)};
    text.resize(4, '0');
    const std::string line{input.rest()};

    // A date text has a day number of the year, anything else none.
    const int number = day_number(text, DateContext.year);
    expect(is_valid_date_text(text) ? number >= 1 && number <= 366 : number == 0);

    const EventRecord record = read_record(line);
    int inside = -1;
    const int range_status = nivex::fuzz::run_to_end([&] {
        inside = in_reminder_range({record.date_field, record.year_or_end});
    });
    expect(range_status == 1 || (range_status == -1 && (inside == 0 || inside == 1)));
    // A one-day range on the reported date itself always holds it.
    const std::string today{DateContext.mm_text[0], DateContext.mm_text[1], DateContext.dd_text[0],
                            DateContext.dd_text[1]};
    const EventRecord the_day = read_record("R" + today + "    ");
    expect(nivex::fuzz::run_to_end([&] {
               inside = in_reminder_range({the_day.date_field, the_day.year_or_end});
           }) == -1 &&
           inside == 1);
    return 0;
}
