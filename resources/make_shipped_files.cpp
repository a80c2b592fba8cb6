// Writes the letter files shipped beside the programs into the folder given on the command
// line: "default.ltd" (the A to F scale) and "TenPerLetter.gln" (its plus/minus variant).

#include <exception>
#include <iostream>
#include <string>

#include "letter_tables.h"
#include "reallist.h"

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::cerr << "usage: tq_make_resources FOLDER\n";
        return 2;
    }
    const std::string folder = argv[1];
    try {
        tq::SaveLetterFile(folder + "/" + tq::kDefaultLetterFileName, tq::StandardLetterValues(),
                           tq::StandardLetterScale());
        tq::SaveLetterFile(folder + "/" + tq::kTenPerLetterFileName, tq::PlusMinusLetterValues(),
                           tq::PlusMinusLetterScale());
    } catch (const std::exception& e) {
        std::cerr << e.what() << '\n';
        return 1;
    }
    return 0;
}
