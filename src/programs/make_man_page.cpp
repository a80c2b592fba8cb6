// Build-time tool: writes the manual page of tallyquill from its --help text.
//   tq_make_man_page VERSION OUT.1

#include <fstream>
#include <iostream>

#include "cli_help.h"
#include "man_page.h"

int main(int argc, char* argv[]) {
    if (argc != 3) {
        std::cerr << "usage: tq_make_man_page VERSION OUT.1\n";
        return 2;
    }
    std::ofstream file(argv[2], std::ios::binary | std::ios::trunc);
    file << tq::ManPage(tq::HelpText(), argv[1]);
    file.close();
    if (!file) {
        std::cerr << "tq_make_man_page: could not write " << argv[2] << '\n';
        return 1;
    }
    return 0;
}
