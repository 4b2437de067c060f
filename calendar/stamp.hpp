#pragma once

namespace nivex {

// 1 when NIVEX.EXE in the current directory was last stamped today (the real
// date), else 0; either way it is stamped with the current date and minute.
int check_and_stamp_once();

} // namespace nivex
