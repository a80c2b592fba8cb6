// Loads any bytes as a gradebook.

#include "fuzz_input.h"
#include "gradebook.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Shared data settings are reset so that settings loaded from one input cannot change how the
    // next one loads.
    tq::ResetDataSettings();
    tq::TGradebookData book;
    tq::fuzz::LoadInput(
        data, size, [&](tq::TMemoryStream& s) { book.SaveToStream(s); },
        [&](tq::TMemoryStream& s) { book.LoadFromStream(s); });
    return 0;
}
