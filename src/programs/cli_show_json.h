#pragma once
// The whole computed gradebook as one JSON object (tallyquill show --json).

#include <ostream>
#include <string>

namespace tq {

class TGradebookData;

// `version` is the file's format version.
void WriteBookJson(std::ostream& out, const TGradebookData& book, const std::string& version);

}  // namespace tq
