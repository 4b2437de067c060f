#include "tests/support/capture.hpp"

#include "app/options.hpp"
#include "app/paths.hpp"
#include "calendar/date_context.hpp"
#include "events/report.hpp"
#include "events/scan.hpp"
#include "platform/clock.hpp"
#include "tests/support/process.hpp"

#include <cstdio>
#include <unistd.h>

namespace nivex::testing {

std::string capture_stdout(const std::function<void()>& action) {
    const TempDir scratch;
    const auto file = scratch.path() / "out";
    std::fflush(stdout);
    const int saved = ::dup(1);
    std::FILE* sink = std::fopen(file.c_str(), "wb");
    ::dup2(::fileno(sink), 1);
    action();
    std::fflush(stdout);
    ::dup2(saved, 1);
    ::close(saved);
    std::fclose(sink);
    return read_file(file);
}

void report_on(int year, int month, int day) {
    std::int16_t real_month, real_day, real_year, weekday;
    read_date(real_month, real_day, real_year, weekday);
    platform::set_date(year, month, day);
    load_date_context();
    platform::set_date(real_year, real_month, real_day);
    form_mmddyy_text();
}

void reset_run_state() {
    RunOptions = {};
    DateContext = {};
    MatchTable = {};
    line_count = 0;
    data_dir.clear();
    own_path.clear();
    month_path.clear();
}

} // namespace nivex::testing
