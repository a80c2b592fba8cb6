// Loads any bytes as a category list, the content of a category file.

#include "fuzz_input.h"
#include "gradebook.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tq;
    TCategoryList categories;
    TMemoryStream input = fuzz::InputStream(data, size);
    try {
        categories.LoadFromStream(input);
    } catch (const TGradebookError&) {
        return 0;
    }
    fuzz::CheckSaveAndReload([&](TMemoryStream& s) { categories.SaveToStream(s); },
                             [&](TMemoryStream& s) { categories.LoadFromStream(s); });
    return 0;
}
