#pragma once
// Program-wide data settings: one copy per program. The editor loads and saves them with its
// settings; loading a gradebook exchanges teacher, school and the defaults with them.

#include <cstdint>
#include <string>

#include "reallist.h"

namespace tq {

struct TDataSettings {
    double DefaultPointsSetting = 100;
    double DefaultWeightSetting = 1;
    bool OmitZeros = true;
    bool ShowLetters = false;  // false until the settings are read
    std::string DefaultTeacher;
    std::string DefaultSchool;
    TRealList DefaultLetterValues;
    TRealList DefaultLetterScale;
    std::string DataFolder;
    // Print settings used by reports.
    std::uint8_t GradeEntryPrintKind = 1;
    std::uint8_t StudentPrintKind = 0;
    bool ShadeCurvedGrades = true;
    bool OmitGradesAfterLastEntry = false;
    std::uint8_t SelectedStudentsOnly = 0;
    std::uint8_t SelectedGradesOnly = 0;
};

// The program's one copy.
TDataSettings& DataSettings();
// Back to the values a program starts with (tests).
void ResetDataSettings();

}  // namespace tq
