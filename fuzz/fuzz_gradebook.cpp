// Loads any bytes as a gradebook; what loads must save and load again.

#include "fuzz_input.h"
#include "gradebook.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tq;
    ResetDataSettings();
    TGradebookData book;
    TMemoryStream input = fuzz::InputStream(data, size);
    try {
        book.LoadFromStream(input);
    } catch (const TGradebookError&) {
        return 0;
    }
    fuzz::CheckSaveAndReload([&](TMemoryStream& s) { book.SaveToStream(s); },
                             [&](TMemoryStream& s) { book.LoadFromStream(s); });
    return 0;
}
