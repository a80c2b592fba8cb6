#pragma once
// The editor's help: its topic table (context number to page), its popup texts and the help
// system that shows them from the "help/Gradebook" folder beside the program.

#include <memory>
#include <vector>

#include "help.h"

namespace tq {

// The editor's topic table, in the order numbers are looked up.
const std::vector<THelpTopic>& GradebookHelpTopics();
// Popup texts by string number (a control's context number plus 666).
const THelpTexts& GradebookPopupTexts();
// The editor's help, reading pages from the "help/Gradebook" folder of the program folder.
std::unique_ptr<THelpSystem> CreateGradebookHelp();

}  // namespace tq
