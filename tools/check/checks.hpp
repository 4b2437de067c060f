#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace nivex::tools {

enum class Severity { warning, error };

struct Diagnostic {
    std::size_t line;   // 1 for the file's first line
    std::size_t column; // 1 for a line's first byte
    Severity severity;
    std::string message;
};

// The month whose runs read a file of this name: 1-12 for a month file
// (FN.JAN ... FN.DEC, in any case), 0 for one read in every month, such as
// NIVEX.OWN.
int month_read_in(std::string_view file_name);

// Fills the span from the file as far as it goes: fewer bytes only at its end.
using ReadBytes = std::function<std::size_t(std::span<char>)>;
using ReportDiagnostic = std::function<void(const Diagnostic&)>;

// Reports everything in one event file that will misbehave, in line order
// and by column within a line. The file is read through one buffer of the
// run's size, as the run reads it, so memory stays the same for any length.
void check_event_file(std::string_view file_name, const ReadBytes& read,
                      const ReportDiagnostic& report);

// The same for a file's bytes in memory.
std::vector<Diagnostic> check_event_bytes(std::string_view file_name, std::string_view bytes);

// Why a date field (MMDD, 00DD or MM00) names no date that a run reads as
// written: it is none of those forms, or its day is past its month's end
// (February 30); empty when it names one.
std::string date_field_fault(std::string_view field);

// A date on which a run would be given more lines of the file than it holds
// (100), so that it stops with error 3; `lines` counts them as the check does,
// in the busier of a leap and a common year.
struct CrowdedDay {
    int month;
    int day;
    int lines;
    std::vector<std::size_t> files{}; // which of the files read together show lines on it
};

std::vector<CrowdedDay> crowded_days(std::string_view file_name, std::string_view bytes);

// The same for files that a run reads together, as it reads the personal
// file and the month file: each is counted for the runs that read it, and
// the lines of all of them on a date together.
struct EventFileBytes {
    std::string_view name;
    std::string_view bytes;
};

std::vector<CrowdedDay> crowded_days(const std::vector<EventFileBytes>& files);

} // namespace nivex::tools
