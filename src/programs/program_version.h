#pragma once
// "--version" of the desktop programs.

namespace tq {

// When the only argument is "--version": starts the toolkit (so its libraries and platform
// plugin are known to load, as a package check needs), prints "PROGRAM VERSION" and returns
// true. Otherwise returns false and does nothing.
bool AnswerVersionRequest(int argc, char** argv, const char* program);

}  // namespace tq
