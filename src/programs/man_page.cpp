/*
 * Turns the three parts of the help text into a roff man page. Lines splits text at newlines, and
 * AppendSynopsis and AppendDescription wrap the lines in no-fill blocks. Every piece of help text
 * passes through RoffLine before it is added. ManPage builds the page in one string in a fixed
 * order: title line, NAME, SYNOPSIS, DESCRIPTION.
 */
#include "man_page.h"

#include <vector>

namespace tq {
namespace {

// Empty text gives no lines, and a trailing newline adds no empty last line: "a\nb\n" gives "a"
// and "b", while "a\n\nb" gives "a", "" and "b".
std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        lines.push_back(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
    return lines;
}

// NAME must be a single line, so a summary spread over several lines is joined with single spaces.
std::string JoinedLines(std::string_view text) {
    std::string joined;
    for (const std::string_view line : Lines(text)) {
        if (!joined.empty()) joined += ' ';
        joined += line;
    }
    return joined;
}

// An unindented line ending in a colon, such as "Options:", starts a subsection; an indented one,
// such as "  Note:", stays as text.
bool IsHeading(std::string_view line) {
    return !line.empty() && line.front() != ' ' && line.back() == ':';
}

// Lines shown as they are, each blank line as vertical space.
void AppendVerbatim(std::string& page, const std::vector<std::string_view>& lines) {
    page += ".nf\n";
    for (const std::string_view line : lines) page += line.empty() ? ".sp\n" : RoffLine(line) + '\n';
    page += ".fi\n";
}

void AppendSynopsis(std::string& page, std::string_view synopsis) {
    std::vector<std::string_view> lines;
    for (std::string_view line : Lines(synopsis)) {
        // The bare "Usage:" line is dropped because the SYNOPSIS heading takes its place, and the
        // two-space indent of the usage lines is removed.
        if (line == "Usage:") continue;
        if (line.starts_with("  ")) line.remove_prefix(2);
        lines.push_back(line);
    }
    page += ".SH SYNOPSIS\n";
    AppendVerbatim(page, lines);
}

void AppendDescription(std::string& page, std::string_view details) {
    page += ".SH DESCRIPTION\n";
    std::vector<std::string_view> block;
    // Blank lines at either end of a block are trimmed so they add no space next to a heading;
    // blank lines inside the block stay.
    const auto flush = [&] {
        while (!block.empty() && block.front().empty()) block.erase(block.begin());
        while (!block.empty() && block.back().empty()) block.pop_back();
        if (!block.empty()) AppendVerbatim(page, block);
        block.clear();
    };
    for (const std::string_view line : Lines(details)) {
        if (IsHeading(line)) {
            flush();
            page += ".SS " + RoffLine(line.substr(0, line.size() - 1)) + '\n';
        } else {
            block.push_back(line);
        }
    }
    flush();
}

}  // namespace

std::string RoffLine(std::string_view line) {
    std::string roff;
    // For example, "-v" becomes "\-v" and "a\b" becomes "a\eb".
    if (line.starts_with('.') || line.starts_with('\'')) roff += "\\&";
    for (const char c : line) {
        if (c == '\\')
            roff += "\\e";
        else if (c == '-')
            roff += "\\-";
        else
            roff += c;
    }
    return roff;
}

std::string ManPage(const THelpText& help, std::string_view version) {
    std::string page = ".TH TALLYQUILL 1 \"\" \"Tallyquill " + std::string(version) +
                       "\" \"User Commands\"\n";
    // The summary is escaped after joining, and the dash before it is written already escaped.
    page += ".SH NAME\ntallyquill \\- " + RoffLine(JoinedLines(help.Summary)) + '\n';
    AppendSynopsis(page, help.Synopsis);
    AppendDescription(page, help.Details);
    return page;
}

}  // namespace tq
