#pragma once
// The manual page of the command line (roff with the man macros), made from its help text.

#include <string>
#include <string_view>

#include "cli_help.h"

namespace tq {

// A text line as roff shows it literally: backslashes and minus signs escaped, and a leading
// dot or apostrophe kept from being read as a request.
std::string RoffLine(std::string_view line);

// The whole page for section 1: the summary as NAME, the usage lines as SYNOPSIS, the details
// as DESCRIPTION (unindented lines ending in ":" become subsection titles), line for line as
// --help prints them.
std::string ManPage(const THelpText& help, std::string_view version);

}  // namespace tq
