#include "platform/files.hpp"
#include "tests/support/process.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <unistd.h>

namespace nivex {
namespace {

// In a DOS path "@" stands for the scratch directory written with
// backslashes, "%" for the same without its leading one; in a host path "@"
// stands for the scratch directory as the host names it.
struct MappingCase {
    const char* dos_path;
    const char* host;
};

// Shown with slashes: a backslash would mangle the test's name in ctest.
void PrintTo(const MappingCase& c, std::ostream* out) {
    for (const char* at = c.dos_path; *at; ++at) *out << (*at == '\\' ? '/' : *at);
}

std::string placed(std::string_view text, char mark, const std::string& at) {
    std::string result(text);
    if (const std::size_t found = result.find(mark); found != std::string::npos)
        result.replace(found, 1, at);
    return result;
}

std::string with_backslashes(std::string path) {
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

// One scratch tree for the whole table: data/ holds each month name once,
// cases/ four spellings of one name; their byte order is
// NIVEX.JUn < Nivex.jun < nivex.JUN < nivex.jun.
class HostPath : public ::testing::TestWithParam<MappingCase> {
  protected:
    static void SetUpTestSuite() {
        scratch = new testing::TempDir;
        scratch->write("data/nivex.jun", "");
        scratch->write("data/NIVEX.OWN", "");
        for (const char* name : {"nivex.jun", "Nivex.jun", "NIVEX.JUn", "nivex.JUN"})
            scratch->write(std::string("cases/") + name, "");
    }
    static void TearDownTestSuite() {
        delete scratch;
        scratch = nullptr;
    }
    static testing::TempDir* scratch;
};

testing::TempDir* HostPath::scratch = nullptr;

TEST_P(HostPath, FindsTheFileTheDosPathMeans) {
    const MappingCase& c = GetParam();
    const std::string root = scratch->path().string();
    const std::string dos_root = with_backslashes(root);
    const std::string dos_path = placed(placed(c.dos_path, '@', dos_root), '%', dos_root.substr(1));
    EXPECT_EQ(platform::host_path(dos_path), placed(c.host, '@', root)) << dos_path;
}

INSTANTIATE_TEST_SUITE_P(Table, HostPath,
                         ::testing::Values(
                             // A drive letter of either case is the root.
                             MappingCase{"C:@\\DATA\\NIVEX.JUN", "@/data/nivex.jun"},
                             MappingCase{"c:@\\DATA\\NIVEX.JUN", "@/data/nivex.jun"},
                             MappingCase{"C:%\\DATA\\NIVEX.JUN", "@/data/nivex.jun"},
                             MappingCase{"C:\\", "/"}, MappingCase{"z:", "/"},
                             // Backslash and slash both separate, and a run of them counts as one.
                             MappingCase{"@/DATA/NIVEX.JUN", "@/data/nivex.jun"},
                             MappingCase{"@\\DATA/nivex.JUN", "@/data/nivex.jun"},
                             MappingCase{"@\\\\DATA//NIVEX.JUN", "@/data/nivex.jun"},
                             // Of several case variants, the first in byte order.
                             MappingCase{"@\\CASES\\NIVEX.JUN", "@/cases/NIVEX.JUn"},
                             MappingCase{"@\\CASES\\nivex.jun", "@/cases/nivex.jun"},
                             // A name that exists as written beats every variant.
                             MappingCase{"@\\CASES\\nivex.JUN", "@/cases/nivex.JUN"},
                             MappingCase{"@\\Data\\NIVEX.OWN", "@/data/NIVEX.OWN"},
                             // A missing component, and all after it, stays as written.
                             MappingCase{"@\\DATA\\NIVEX.AUG", "@/data/NIVEX.AUG"},
                             MappingCase{"@\\NOWHERE\\NIVEX.JUN", "@/NOWHERE/NIVEX.JUN"},
                             MappingCase{"@\\DATA\\NIVEX.JUN\\MORE", "@/data/nivex.jun/MORE"}));

// The first in byte order, whatever order the directory lists its names in.
TEST(FirstFolded, TakesTheFirstInByteOrderOfAnyListing) {
    std::vector<std::string> listing{"nivex.jun", "Nivex.jun", "NIVEX.JUn", "nivex.JUN", "other"};
    std::sort(listing.begin(), listing.end());
    do {
        EXPECT_EQ(platform::first_folded(listing, "NIVEX.JUN"), "NIVEX.JUn");
    } while (std::next_permutation(listing.begin(), listing.end()));
    EXPECT_EQ(platform::first_folded(listing, "nivex.jul"), "");
    EXPECT_EQ(platform::first_folded({}, "nivex.jun"), "");
}

// Without a drive or a leading separator the path is read from the current
// directory; no digit or sign makes a drive.
TEST(HostPathRelative, ReadFromTheCurrentDirectory) {
    const testing::TempDir scratch;
    scratch.write("data/nivex.jun", "");
    const std::string before = std::filesystem::current_path().string();
    ASSERT_EQ(::chdir(scratch.path().c_str()), 0);
    const std::string data = platform::host_path("DATA\\NIVEX.JUN");
    const std::string bare = platform::host_path("NIVEX.JUN");
    const std::string digit = platform::host_path("1:\\DATA");
    ASSERT_EQ(::chdir(before.c_str()), 0);
    EXPECT_EQ(data, "data/nivex.jun");
    EXPECT_EQ(bare, "NIVEX.JUN");
    EXPECT_EQ(digit, "1:/DATA");
}

} // namespace
} // namespace nivex
