// tallyquill: the command-line companion of the gradebook editor.

#include <iostream>
#include <string>
#include <vector>

#include "cli.h"

int main(int argc, char* argv[]) {
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> args(argv + 1, argv + argc);
    return tq::RunCli(args, std::cout, std::cerr, tq::SystemEnvironment());
}
