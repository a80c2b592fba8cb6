// Loads any bytes as a category list, the content of a category file.

#include "fuzz_input.h"
#include "gradebook.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tq::TCategoryList categories;
    tq::fuzz::LoadInput(
        data, size, [&](tq::TMemoryStream& s) { categories.SaveToStream(s); },
        [&](tq::TMemoryStream& s) { categories.LoadFromStream(s); });
    return 0;
}
