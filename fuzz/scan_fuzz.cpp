// Arbitrary bytes as the personal and the month file of one whole run, on an
// arbitrary reported date and option set.
//
// Input: four bytes of reported date, one byte of option bits, two bytes of
// personal file length (little-endian), the personal file, the month file.

#include "app/run.hpp"
#include "calendar/date_context.hpp"
#include "fuzz/harness.hpp"
#include "fuzz/scratch.hpp"
#include "platform/ascii.hpp"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace nivex;

enum OptionBit : std::uint8_t {
    no_pause = 1,
    wait_at_end = 2,
    once = 4,
    alt_name = 8,
    no_personal_file = 16,
    no_month_file = 32,
    lower_case_names = 64,
    personal_is_directory = 128,
};

// Short enough for the 31-character data directory limit.
std::string data_dir_path;
std::vector<std::string> written;

void remove_written() {
    for (const std::string& name : written) {
        const std::string path = data_dir_path + "/" + name;
        if (::unlink(path.c_str()) != 0) ::rmdir(path.c_str());
    }
    written.clear();
}

std::string cased(std::string name, bool lower) {
    if (lower)
        for (char& c : name) c = nivex::lower(c);
    return name;
}

void write_data_file(const std::string& name, std::string_view bytes) {
    const std::string path = data_dir_path + "/" + name;
    nivex::fuzz::write_input_file(path, bytes);
    written.push_back(name);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    nivex::fuzz::quiet_standard_streams();
    data_dir_path = nivex::fuzz::make_scratch_directory("nivex-fuzz");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    nivex::fuzz::InputReader input({data, size});
    nivex::fuzz::reset_run_state();
    remove_written();
    nivex::fuzz::report_on_input_date(input);
    const std::uint8_t options = input.byte();
    const std::string_view personal = input.take(input.word());
    const std::string_view month = input.rest();

    const bool lower = options & lower_case_names;
    const std::string base = options & alt_name ? "FZ" : "NIVEX";
    if (options & personal_is_directory) {
        const std::string name = cased("NIVEX.OWN", lower);
        ::mkdir((data_dir_path + "/" + name).c_str(), 0700);
        written.push_back(name);
    } else if (!(options & no_personal_file)) {
        write_data_file(cased("NIVEX.OWN", lower), personal);
    }
    if (!(options & no_month_file))
        write_data_file(
            cased(base + "." + std::string(month_abbreviations[DateContext.month_index]), lower),
            month);

    std::vector<const char*> words{"DIR", data_dir_path.c_str()};
    if (options & no_pause) words.push_back("NOPAUSE");
    if (options & wait_at_end) words.push_back("WAIT");
    if (options & once) words.push_back("ONCE");
    if (options & alt_name) words.insert(words.end(), {"ALT", "fz"});
    const int status = nivex::fuzz::run_to_end([&] { run(words); });
    // A run always ends through the process end, with 0 or an error report's 1.
    if (status != 0 && status != 1) std::abort();
    std::fflush(stdout);
    return 0;
}
