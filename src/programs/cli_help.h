#pragma once
// The text of `tallyquill --help` in the parts the manual page is made of too (standard
// library only, so the build-time tool that writes the manual page needs no Qt).

#include <string_view>

namespace tq {

struct THelpText {
    std::string_view Summary;   // what the program does, without its name
    std::string_view Synopsis;  // "Usage:" and one line per subcommand
    std::string_view Details;   // options, values, notes and exit codes
};

const THelpText& HelpText();

}  // namespace tq
