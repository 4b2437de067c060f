#pragma once

#include "tools/write/imported_entry.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace nivex::tools {

// How many days ahead a "soon" reminder may begin: a month, so that a range
// across the new year stays one that reads as meant.
inline constexpr int most_days_ahead = 31;

// The value of --ahead into `days`: -1 when it is a number from 1 to
// most_days_ahead, else the status of a wrong command line, told as TOOL's.
int take_days_ahead(std::string_view tool, std::string_view value, int& days);

// The reminder that shows from `days` days before a yearly date up to the
// day before it: "Soon: Anna Example's birthday on 5 March" for a birthday,
// "Soon: TEXT on 5 March" for another date.
ImportedEntry soon_reminder(const ImportedEntry& entry, bool birthday, int days);

// The soon reminders of the birthdays and the cards' anniversaries among
// `entries`; `kind` stands for the entries that name none. Dates of every
// month and ranges get none.
std::vector<ImportedEntry> soon_reminders(const std::vector<ImportedEntry>& entries, char kind,
                                          int days);

} // namespace nivex::tools
