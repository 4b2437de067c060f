// Arbitrary bytes as a contacts file for nivex-import's vCard reader, with
// the control characters taken out of its texts as for any file read.
#include "fuzz/import_checks.hpp"
#include "platform/width.hpp"
#include "tools/common/controls.hpp"
#include "tools/import/formats.hpp"
#include "tools/import/text.hpp"
#include "tools/import/vcard.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace nivex;
    tools::ImportState state;
    state.verbose = true;
    // As nivex-import reads a file: its line ends made line feeds.
    const std::string bytes = tools::with_line_feeds(
        tools::without_byte_order_mark({reinterpret_cast<const char*>(data), size}));
    tools::read_vcards(bytes, "contacts.vcf", state);
    tools::take_out_controls(state, 0);
    for (const tools::ImportedEntry& entry : state.entries)
        for (std::size_t at = 0; at < entry.text.size();
             at += platform::character_bytes(entry.text, at))
            fuzz::expect(!tools::control_at(entry.text, at).found);
    fuzz::check_entries(state.entries);
    return 0;
}
