/*
 * Reads, saves and names the report list shared through the settings store. LoadReportList splits
 * the stored text into paths, drops those whose files are gone and appends the standard reports
 * not yet listed when nothing was stored or something was dropped. It then stamps the list and
 * only afterwards warns. Touch keeps `Changed` strictly increasing, so a stamp compared against an
 * earlier one always shows the change.
 */
#include "report_list.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

#include "prompter.h"
#include "settings_store.h"
#include "template_format.h"

namespace tq {

namespace {

const QString kLineBreak = QStringLiteral("\r\n");

bool IsExistingFile(const QString& path) { return !path.isEmpty() && QFileInfo(path).isFile(); }

// Appends those of `paths` that `items` does not list yet, so that a standard report listed
// already is not offered twice.
void AppendUnlisted(QStringList& items, const QStringList& paths) {
    // Paths are compared after unifying separators and removing "." and ".." parts, so
    // "C:\r\..\gradebook.tqr" matches "C:/gradebook.tqr"; letter case still counts.
    const auto listed = [&items](const QString& path) {
        const QString wanted = QDir::cleanPath(QDir::fromNativeSeparators(path));
        return std::any_of(items.begin(), items.end(), [&wanted](const QString& item) {
            return QDir::cleanPath(QDir::fromNativeSeparators(item)) == wanted;
        });
    };
    for (const QString& path : paths)
        if (!listed(path)) items << path;
}

}  // namespace

QString UnquotedPath(const QString& text) {
    const QString trimmed = text.trimmed();
    // Both quotes are required and stripped only after trimming; a lone `"` stays as it is.
    if (trimmed.size() >= 2 && trimmed.startsWith(QLatin1Char('"')) &&
        trimmed.endsWith(QLatin1Char('"')))
        return trimmed.mid(1, trimmed.size() - 2);
    // An unquoted text comes back untrimmed, blanks included.
    return text;
}

QString QuotedPath(const QString& path) { return QLatin1Char('"') + path + QLatin1Char('"'); }

QStringList DefaultReportList(const QString& programFolder) {
    const QDir folder(programFolder);
    QStringList defaults;
    for (const char* name : {"gradebook.tqr", "criteria.tqr", "progress.tqr"})
        defaults << QDir::toNativeSeparators(folder.filePath(QLatin1String(name)));
    return defaults;
}

QString ReportDisplayName(const QString& path) {
    // The title is read only from an existing file; otherwise the name falls back to, for example,
    // "progress" for "C:/r/progress.tqr".
    const QString title = IsExistingFile(path) ? ReadTemplateTitle(path) : QString();
    return title.isEmpty() ? QFileInfo(path).completeBaseName() : title;
}

void TGBReportList::LoadReportList(const TSettingsStore& store, const QString& programFolder) {
    const QString stored = store.ReadText(kReportsSection, kReportListValue);
    // Runs of CR and LF both separate entries, so LF-only text and blank lines also split cleanly.
    QStringList items =
        stored.split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts);
    const bool storedAny = !items.isEmpty();
    const auto missing = items.removeIf([](const QString& path) { return !IsExistingFile(path); });
    // With "a.tqr" stored and existing, nothing is appended; with "x.tqr" stored but gone, the
    // list becomes the three standard reports.
    if (!storedAny || missing > 0) AppendUnlisted(items, DefaultReportList(programFolder));
    // The list is complete before the message shows, so a reload meanwhile finds it whole.
    Items = items;
    Touch();
    if (missing > 0) ShowMissingMessage();
}

void TGBReportList::ShowMissingMessage() {
    // The error dialog is modal and can let a reload run inside it; the flag keeps that reload
    // from opening a second message.
    if (warning_) return;
    warning_ = true;
    Prompter().Error(kMissingReportsMessage);
    warning_ = false;
}

void TGBReportList::SaveReportList(TSettingsStore& store) const {
    store.WriteText(kReportsSection, kReportListValue, Items.join(kLineBreak));
}

QStringList TGBReportList::ReportDisplayNames() const {
    QStringList names;
    names.reserve(Items.size());
    for (const QString& path : Items) names << ReportDisplayName(path);
    return names;
}

void TGBReportList::Touch() {
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Two changes within one clock tick must still give different stamps.
    Changed = Changed.isValid() && now <= Changed ? Changed.addMSecs(1) : now;
}

}  // namespace tq
