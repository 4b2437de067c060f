#pragma once

namespace nivex::tools {

// Years that stand for every year where a date comes without one: in the
// leap one February 29 is a date, in the common one it is not.
inline constexpr int leap_sample_year = 2024;
inline constexpr int common_sample_year = 2023;

} // namespace nivex::tools
