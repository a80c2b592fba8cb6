/*
 * Builds the designer's help from three parts. A fixed table pairs each context number with its
 * page name. A factory hands that table and the Formwright help folder to a new THelpSystem. A
 * process-wide pointer slot lets the window register the system it owns so dialogs can reach it.
 */
#include "formwright_help.h"

namespace tq {

const std::vector<THelpTopic>& FormwrightHelpTopics() {
    // Built once on the first call and kept for the program's life, so the returned reference
    // stays valid for any help system holding it.
    static const std::vector<THelpTopic> topics = {
        {fhContents, QStringLiteral("contents")},
        {fhMainWindow, QStringLiteral("DesignerWindow")},
        {fhFileMenu, QStringLiteral("FileMenu")},
        {fhEditMenu, QStringLiteral("EditMenu")},
        {fhTextMenu, QStringLiteral("TextMenu")},
        {fhOptionsMenu, QStringLiteral("OptionsMenu")},
        {fhDesignView, QStringLiteral("DesignView")},
        {fhKeyboard, QStringLiteral("Keyboard")},
        {fhPreviewing, QStringLiteral("PreviewingReports")},
        {fhNewReport, QStringLiteral("CreatingaNewReport")},
        {fhReportOptions, QStringLiteral("SettingReportOptions")},
        {fhReportType, QStringLiteral("ReportTypeSort")},
        {fhReportBands, QStringLiteral("ReportBands")},
        {fhReportPage, QStringLiteral("ReportPage")},
        {fhReportOther, QStringLiteral("ReportOther")},
        {fhDebugWindows, QStringLiteral("DebugWindows")},
    };
    return topics;
}

std::unique_ptr<THelpSystem> CreateFormwrightHelp() {
    return std::make_unique<THelpSystem>(HelpFolderFor(QStringLiteral("Formwright")),
                                         FormwrightHelpTopics());
}

namespace {

THelpSystem*& RegisteredHelp() {
    // The slot does not own the system. The owner must store nullptr before destroying it, as the
    // window's destructor does, or FormwrightHelp would return a dangling pointer.
    static THelpSystem* help = nullptr;
    return help;
}

}  // namespace

THelpSystem* FormwrightHelp() { return RegisteredHelp(); }

void SetFormwrightHelp(THelpSystem* help) { RegisteredHelp() = help; }

}  // namespace tq
