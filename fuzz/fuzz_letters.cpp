// Loads any bytes as the two letter tables of a letter file.

#include "fuzz_input.h"
#include "reallist.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tq;
    TRealList values;
    TRealList scale;
    TMemoryStream input = fuzz::InputStream(data, size);
    try {
        LoadLetterTables(input, values, scale);
    } catch (const TGradebookError&) {
        return 0;
    }
    fuzz::CheckSaveAndReload([&](TMemoryStream& s) { SaveLetterTables(s, values, scale); },
                             [&](TMemoryStream& s) { LoadLetterTables(s, values, scale); });
    return 0;
}
