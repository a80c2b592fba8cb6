#pragma once
// TGBReportList: the report templates the Print Options dialog offers, one absolute template
// path per entry, kept in the settings store (section "Gradebook Reports", value "List", the
// entries joined by CR LF) and shared by the editor and the designer, which both reload it
// whenever they become the active application.

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace tq {

class TSettingsStore;

// Where the list and the hand-over to the designer live in the settings store.
inline const QString kReportsSection = QStringLiteral("Gradebook Reports");
inline const QString kReportListValue = QStringLiteral("List");
inline const QString kFilesSection = QStringLiteral("Files");
inline const QString kLastReportValue = QStringLiteral("Last Report");
inline const QString kLastGradebookValue = QStringLiteral("Last Gradebook");

// Shown when loading dropped listed templates that no longer exist.
inline const QString kMissingReportsMessage = QStringLiteral(
    "Some reports files weren't found, reverting to defaults. Use configure reports to "
    "customize the reports list");

// A path as stored in "Last Report" (enclosed in double quotes) without the quotes; a path
// without them stays as it is.
QString UnquotedPath(const QString& text);
// The path enclosed in double quotes, as "Last Report" keeps it.
QString QuotedPath(const QString& path);

// The three standard reports of the program folder: "gradebook.tqr", "criteria.tqr",
// "progress.tqr".
QStringList DefaultReportList(const QString& programFolder);

// The name a template is offered under: its title (the engine's ReadTemplateTitle, which reads
// only the head of the file), else its file name without folder and extension.
QString ReportDisplayName(const QString& path);

class TGBReportList {
  public:
    QStringList Items;
    // When the list was last loaded or confirmed; later than every earlier stamp of this list.
    QDateTime Changed;
    // The entry selected in the Configure Reports dialog; -1 for none.
    int Selected = -1;

    // Reads the list from the store: the standard reports when nothing is stored; otherwise the
    // stored entries whose files exist, followed by the standard reports not listed among them
    // (after a message) when some did not exist. Stamps `Changed`.
    void LoadReportList(const TSettingsStore& store, const QString& programFolder);
    void SaveReportList(TSettingsStore& store) const;
    // One display name per entry, in order.
    QStringList ReportDisplayNames() const;
    // Sets `Changed` to now (never equal to or before the previous stamp).
    void Touch();

  private:
    void ShowMissingMessage();

    // True while the missing-files message is open, so that a reload meanwhile (the program
    // activated again) does not show it a second time.
    bool warning_ = false;
};

}  // namespace tq
