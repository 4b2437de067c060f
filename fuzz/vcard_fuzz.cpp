// Arbitrary bytes as a contacts file for nivex-import's vCard reader.
#include "fuzz/import_checks.hpp"
#include "tools/import/vcard.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace nivex;
    tools::ImportState state;
    state.verbose = true;
    tools::read_vcards({reinterpret_cast<const char*>(data), size}, "contacts.vcf", state);
    fuzz::check_entries(state.entries);
    return 0;
}
