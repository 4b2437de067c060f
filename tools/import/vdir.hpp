#pragma once

#include <string>
#include <vector>

namespace nivex::tools {

// The files of a vdir, the folder of one file per contact or event that
// vdirsyncer, pimsync, khal and khard keep: every .vcf and .ics file below
// `dir` (the ending in any case), in byte order of their paths. Names that
// begin with a dot, hidden files and folders, and temporaries (a name that
// begins with '#' or ends in '~') are left aside, as are links to folders,
// which could lead round in a circle. 1 with the paths in `files`; 0 with
// the reason in `why` when a folder cannot be listed.
int vdir_files(const std::string& dir, std::vector<std::string>& files, std::string& why);

} // namespace nivex::tools
