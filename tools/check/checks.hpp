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

} // namespace nivex::tools
