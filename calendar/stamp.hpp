#pragma once

namespace nivex {

// 1 when NIVEX.EXE in the current directory was last stamped today (the real
// date), else 0; either way it is stamped with the current date and minute.
// Only the running user's own regular file, not reached through a link, is
// the program file; any other counts as none. So does a year the stamp's date
// word cannot hold, today's or the file's.
int check_and_stamp_once();

} // namespace nivex
