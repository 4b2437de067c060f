// nivex-import's calendar(1) reader on arbitrary bytes as one calendar file,
// and the month files it would write put to nivex-check.
//
// Input: one byte of option bits (bit 0: birthdays, else events in
// history), then the calendar file.

#include "calendar/date_context.hpp"
#include "calendar/day_numbers.hpp"
#include "fuzz/harness.hpp"
#include "fuzz/scratch.hpp"
#include "tools/check/checks.hpp"
#include "tools/import/source.hpp"
#include "tools/write/month_files.hpp"

#include <string>
#include <unistd.h>

namespace {

using namespace nivex;
using fuzz::expect;

std::string file_path;

// The one error a written file may have: more lines on a day than a run
// shows, which the importer warns of.
bool is_crowded_day(const tools::Diagnostic& d) {
    return d.message.starts_with("this is line 101 to be shown on ");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    file_path = fuzz::make_scratch_directory("nivex-import") + "/input.cal";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes{reinterpret_cast<const char*>(data), size};
    const char kind = !bytes.empty() && bytes[0] & 1 ? 'B' : 'S';
    fuzz::write_input_file(file_path, bytes.substr(bytes.empty() ? 0 : 1));
    tools::ImportState state;
    tools::import_calendar_file(file_path, state);
    for (const tools::ImportedEntry& entry : state.entries)
        expect(entry.month >= 1 && entry.month <= 12 && entry.day >= 1 &&
               entry.day <= month_length(entry.month, 2024));
    if (state.errors || state.entries.empty()) return 0;
    // Every file the importer writes passes the checker.
    for (int month = 1; month <= 12; ++month) {
        const std::string text = tools::month_file_text(month, kind, state.entries);
        const std::string name = "NIVEX." + std::string(month_abbreviations[month]);
        for (const tools::Diagnostic& d : tools::check_event_bytes(name, text))
            expect(d.severity == tools::Severity::warning || is_crowded_day(d));
    }
    return 0;
}
