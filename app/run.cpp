#include "app/run.hpp"

#include "app/greeting.hpp"
#include "app/options.hpp"
#include "app/paths.hpp"
#include "calendar/date_context.hpp"
#include "calendar/stamp.hpp"
#include "console/errors.hpp"
#include "console/keys.hpp"
#include "console/output.hpp"
#include "events/report.hpp"
#include "events/scan.hpp"
#include "platform/files.hpp"
#include "platform/process.hpp"

#include <new>

namespace nivex {

namespace {

void read_event_files() {
    EventBuffer.bytes.reset(new (std::nothrow) char[event_buffer_size]);
    if (!EventBuffer.bytes) fail_with(2, "");
    // The personal file is read in every month, before the month's own file.
    if (platform::file_exists(own_path)) scan_event_file(own_path);
    scan_event_file(month_path);
}

[[noreturn]] void run_steps(std::span<const char* const> words) {
    parse_options(words);
    std::int16_t hour, minute;
    read_clock(hour, minute);
    if (check_and_stamp_once() && RunOptions.once) platform::end_process(0);
    if (DateContext.month == 0) load_date_context();
    print_greeting(hour, minute);
    build_data_paths();
    read_event_files();
    if (MatchTable.count > 0)
        print_report(RunOptions.pause != 0, output_page);
    else
        write_text("\nNothing has ever happened today...");
    if (RunOptions.wait) {
        write_text("\nPress SPACE to continue...");
        wait_key();
    }
    EventBuffer.bytes.reset();
    finish_output();
    platform::end_process(0);
}

} // namespace

void reset_run_records() {
    RunOptions = {};
    DateContext = {};
    data_dir.clear();
    own_path.clear();
    month_path.clear();
    EventBuffer.bytes.reset();
    MatchTable = {};
    line_count = 0;
}

void run(std::span<const char* const> words) {
    // A path, a copied word or a long line that finds no memory ends the run
    // as a matched line that finds none does.
    try {
        run_steps(words);
    } catch (const std::bad_alloc&) {
        fail_with(4, "");
    }
}

} // namespace nivex
