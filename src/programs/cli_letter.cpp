// tallyquill letter: the letter a letter file's scale gives a percent.

#include <charconv>
#include <cmath>

#include "cli_internal.h"
#include "reallist.h"

namespace tq {
namespace {

// A plain decimal number, optionally signed, with nothing around it.
double ParsePercent(std::string_view text) {
    std::string_view number = text;
    if (number.starts_with('+')) number.remove_prefix(1);
    const bool signedTwice = text.starts_with('+') && number.starts_with('-');
    double value = 0;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    const bool whole = result.ec == std::errc() && result.ptr == number.data() + number.size();
    if (number.empty() || signedTwice || !whole || !std::isfinite(value))
        throw TUsageError("PERCENT must be a number, not \"" + std::string(text) + "\"");
    return value;
}

}  // namespace

int RunLetter(const TCliArguments& args, std::ostream& out) {
    RequireOperands(args, 2, "letter LETTER_FILE PERCENT");
    const double percent = ParsePercent(args.Operands[1]);
    TRealList letterValues;
    TRealList letterScale;
    LoadLetterFile(args.Operands[0], letterValues, letterScale);
    out << letterScale.LetterFor(percent) << '\n';
    return kExitOk;
}

}  // namespace tq
