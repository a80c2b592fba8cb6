#pragma once
// The designer's help: its topic table (context number to page) and the help system that shows
// the pages of the "help/Formwright" folder beside the program.

#include <memory>
#include <vector>

#include "help.h"

namespace tq {

// Context numbers of the designer's topics.
enum TFormwrightHelpContext {
    fhContents = 1,
    fhMainWindow = 2,
    fhFileMenu = 3,
    fhEditMenu = 4,
    fhTextMenu = 5,
    fhOptionsMenu = 6,
    fhDesignView = 7,
    fhKeyboard = 8,
    fhPreviewing = 9,
    fhNewReport = 10,
    fhReportOptions = 11,
    fhReportType = 12,
    fhReportBands = 13,
    fhReportPage = 14,
    fhReportOther = 15,
    fhDebugWindows = 16,
};

// The designer's topic table, in the order numbers are looked up.
const std::vector<THelpTopic>& FormwrightHelpTopics();
// The designer's help, reading pages from "help/Formwright" in the program folder.
std::unique_ptr<THelpSystem> CreateFormwrightHelp();
// The help system of the designer window, shared with its dialogs; null while no window has
// registered one (dialogs then show no help).
THelpSystem* FormwrightHelp();
// Registers the window's help system (nullptr when the window goes).
void SetFormwrightHelp(THelpSystem* help);

}  // namespace tq
