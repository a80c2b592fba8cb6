// Loads any bytes as the two letter tables of a letter file.

#include "fuzz_input.h"
#include "reallist.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tq::TRealList values;
    tq::TRealList scale;
    tq::fuzz::LoadInput(
        data, size, [&](tq::TMemoryStream& s) { tq::SaveLetterTables(s, values, scale); },
        [&](tq::TMemoryStream& s) { tq::LoadLetterTables(s, values, scale); });
    return 0;
}
