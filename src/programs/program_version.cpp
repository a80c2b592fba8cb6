/*
 * Answers only when --version is the sole argument, constructing a QGuiApplication before printing
 * and destroying it on return.
 */
#include "program_version.h"

#include <QGuiApplication>
#include <cstring>
#include <iostream>

namespace tq {

bool AnswerVersionRequest(int argc, char** argv, const char* program) {
    if (argc != 2 || std::strcmp(argv[1], "--version") != 0) return false;
    const QGuiApplication application(argc, argv);
    std::cout << program << ' ' << TQ_VERSION << '\n';
    return true;
}

}  // namespace tq
