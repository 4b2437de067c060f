// nivex-check on arbitrary bytes as one event file, against the scan of the
// same file on an arbitrary date of the month it is read in.
//
// Input: one byte choosing the file (0-12: NIVEX.OWN, then NIVEX.JAN ...
// NIVEX.DEC, by its value modulo 13), four bytes of reported date, the file.

#include "app/run.hpp"
#include "calendar/date_context.hpp"
#include "calendar/day_numbers.hpp"
#include "events/scan.hpp"
#include "fuzz/harness.hpp"
#include "fuzz/scratch.hpp"
#include "tools/check/checks.hpp"
#include "tools/common/escape.hpp"

#include <algorithm>
#include <string>
#include <unistd.h>

namespace {

using namespace nivex;
using fuzz::expect;

std::string file_path;

std::size_t lines_in(std::string_view bytes) {
    std::size_t lines = 1;
    for (const char c : bytes) lines += c == '\n';
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quiet_standard_streams();
    file_path = fuzz::make_scratch_directory("nivex-check") + "/EVENTS";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::InputReader input({data, size});
    fuzz::reset_run_state();
    const int month = input.byte() % 13;
    platform::Date date = fuzz::read_input_date(input);
    const std::string_view bytes = input.rest();
    const std::string name =
        month == 0 ? "NIVEX.OWN" : "NIVEX." + std::string(month_abbreviations[month]);

    bool any_error = false;
    std::size_t last_line = 0;
    for (const tools::Diagnostic& d : tools::check_event_bytes(name, bytes)) {
        // In line order, on lines the file has, and safe to print.
        expect(d.line >= last_line && d.line <= lines_in(bytes) && d.column >= 1);
        last_line = d.line;
        for (const char c : tools::escaped(d.message))
            expect(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F);
        any_error |= d.severity == tools::Severity::error;
    }

    // A month file is read in its own month only.
    if (month != 0) {
        date.month = month;
        date.day = std::min(date.day, month_length(month, date.year));
    }
    load_date_context_on(date);
    fuzz::write_input_file(file_path, bytes);
    EventBuffer.bytes = std::make_unique<char[]>(event_buffer_size);
    const int status = fuzz::run_to_end([] { scan_event_file(file_path); });
    // What ends a run on some date, the checker calls an error.
    expect(status == -1 || any_error);
    return 0;
}
