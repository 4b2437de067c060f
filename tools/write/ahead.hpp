#pragma once

#include "tools/write/imported_entry.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace nivex::tools {

// How many days ahead a "soon" reminder may begin: a month, so that a range
// across the new year stays one that reads as meant.
inline constexpr int most_days_ahead = 31;

// 1 with the number in `days` when `text` is one from 1 to most_days_ahead.
int days_ahead(std::string_view text, int& days);

// What the tools say of an --ahead value that days_ahead refuses.
std::string wrong_days_ahead(std::string_view text);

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
