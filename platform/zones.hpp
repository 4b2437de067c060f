#pragma once

#include "platform/files.hpp"

#include <cstdint>
#include <string>
#include <string_view>

// Time zones of the system's zone database, and the user's own, for the
// tools that place a timed event on its day where the user is.
namespace nivex::platform {

// A date and time of day on a wall clock, month 1-12.
using CivilTime = LocalTime;

// Where the zone database lies.
inline constexpr std::string_view zone_database = "/usr/share/zoneinfo";

// The file of the zone database that a zone name names: the name is made of
// parts of letters, digits and "_-+" joined by "/", none "." or "..", and
// the file, links followed, is a regular file inside the database. Empty
// when it is not.
std::string zone_file(std::string_view name);

// The seconds since 1970 of a civil time in a zone file of the database,
// or in UTC when `zone_path` is empty.
std::int64_t seconds_at(const CivilTime& time, const std::string& zone_path);

// The civil time at those seconds in the user's zone: TZ when it names a
// zone of the database or a rule, else the system's (/etc/localtime).
CivilTime user_time_at(std::int64_t seconds);

// This year where the user is.
int user_year();

} // namespace nivex::platform
