#pragma once
// What the fuzz targets share: loading the input, then saving and reloading what loaded.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "gbutils.h"

namespace tq::fuzz {

// A failed check is a finding: libFuzzer records the input that caused it.
inline void Check(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

// Saves, then loads what was saved, which must succeed; returns the saved bytes.
template <class Save, class Load>
std::string SaveAndReload(Save& save, Load& load) {
    TMemoryStream s;
    save(s);
    s.Seek(0);
    try {
        load(s);
    } catch (const TGradebookError& e) {
        std::fprintf(stderr, "reloading saved data failed: %s\n", e.what());
        std::abort();
    }
    return s.TakeBytes();
}

// What loaded must save and load again. The first save may normalise (texts cut to their
// limits, values to three significant digits); from then on saving and loading change nothing.
template <class Save, class Load>
void CheckSaveAndReload(Save save, Load load) {
    SaveAndReload(save, load);
    const std::string second = SaveAndReload(save, load);
    Check(SaveAndReload(save, load) == second, "saving the reloaded data gave other bytes");
}

// Loads the input; damaged input must fail with a load error only. What loads must save and
// load again.
template <class Save, class Load>
void LoadInput(const std::uint8_t* data, std::size_t size, Save save, Load load) {
    TMemoryStream input(std::string(reinterpret_cast<const char*>(data), size));
    try {
        load(input);
    } catch (const TGradebookError&) {
        return;
    }
    CheckSaveAndReload(save, load);
}

}  // namespace tq::fuzz
