#pragma once
// The letter tables this system ships: the plain A to F scale of "default.ltd", its plus/minus
// variant of "TenPerLetter.gln", and the letter values both use (EX excuses an entry).

#include "reallist.h"

namespace tq {

inline constexpr const char* kDefaultLetterFileName = "default.ltd";
inline constexpr const char* kTenPerLetterFileName = "TenPerLetter.gln";

// A 90, B 80, C 70, D 60, F 0.
TRealList StandardLetterScale();
// A 95, B 85, C 75, D 65, F 50, EX -1000.
TRealList StandardLetterValues();
// A 93, A- 90, B+ 87, B 83, B- 80, ... D- 60, F 0.
TRealList PlusMinusLetterScale();
// The letter values matching the plus/minus scale, with EX -1000.
TRealList PlusMinusLetterValues();

}  // namespace tq
