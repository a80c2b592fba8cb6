// Asking for a password on the terminal without showing what is typed.

#include <cstdio>
#include <iostream>

#include "cli.h"

#if __has_include(<termios.h>) && __has_include(<unistd.h>)
#include <termios.h>
#include <unistd.h>
#define TQ_HAVE_TERMIOS 1
#endif

namespace tq {
namespace {

// Characters typed past this many are read and thrown away, so the rest of the line is still
// consumed.
constexpr std::size_t kMaxTypedPassword = 1024;

#ifdef TQ_HAVE_TERMIOS
// Turns echo off for its lifetime.
class TEchoOff {
  public:
    TEchoOff() {
        if (::tcgetattr(STDIN_FILENO, &saved_) != 0) return;
        termios quiet = saved_;
        // Echo is turned off, but ECHONL keeps the newline echoed, so the cursor moves down when
        // Enter is pressed.
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        quiet.c_lflag |= ECHONL;
        // TCSAFLUSH also discards input typed before the prompt; the destructor restores the
        // settings only if this call succeeded.
        active_ = ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) == 0;
    }
    ~TEchoOff() {
        if (active_) ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved_);
    }
    TEchoOff(const TEchoOff&) = delete;
    TEchoOff& operator=(const TEchoOff&) = delete;

  private:
    termios saved_{};
    bool active_ = false;
};

std::optional<std::string> AskPasswordOnTerminal() {
    // Without a terminal on standard input, no prompt is shown and no password is returned.
    if (::isatty(STDIN_FILENO) == 0) return std::nullopt;
    std::cerr << "Password: " << std::flush;
    TEchoOff echoOff;
    std::string typed;
    int c = 0;
    while ((c = std::getchar()) != EOF && c != '\n') {
        if (typed.size() < kMaxTypedPassword) typed += static_cast<char>(c);
    }
    // Drops a carriage return left before the newline, as from a line ending in CR LF.
    if (!typed.empty() && typed.back() == '\r') typed.pop_back();
    return typed;
}
#else
std::optional<std::string> AskPasswordOnTerminal() { return std::nullopt; }
#endif

}  // namespace

TCliEnvironment SystemEnvironment() {
    TCliEnvironment environment;
    environment.AskPassword = AskPasswordOnTerminal;
    return environment;
}

}  // namespace tq
