/*
 * Turns a filter text of "|"-separated description and pattern pairs into Qt name filters, sets up
 * a QFileDialog for opening, saving or choosing a folder, and works out the extension a saved name
 * without one receives. GetOpenFileName, GetSaveFileName and BrowseForFolder all go through the
 * virtual Run. TQtFileDialogs shows a real QFileDialog, and TScriptedFileDialogs pops queued
 * answers and records each request. GetSaveFileName then adds the extension to whatever name Run
 * gave back, so scripted names get it too. Filter indexes always count the pairs that ParseFilter
 * keeps, which is also the order of QtNameFilters.
 */
#include "file_dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>

namespace tq {

namespace {

const QChar kPairSeparator = QLatin1Char('|');
const QChar kPatternSeparator = QLatin1Char(';');

// "*.gbd" gives "gbd"; patterns with wildcards after the dot ("*.*", "*.g?d") give nothing.
QString FixedExtension(const QString& pattern) {
    // Matches "*." followed by characters that are none of * ? [ ]. For example, "*.gbd" captures
    // "gbd" and "*.tar.gz" captures "tar.gz", while "*.*" and "*.g?d" fail and give an empty
    // string.
    static const QRegularExpression fixed(QStringLiteral("^\\*\\.([^*?\\[\\]]+)$"));
    const QRegularExpressionMatch match = fixed.match(pattern);
    return match.hasMatch() ? match.captured(1) : QString();
}

// The patterns as a Qt dialog wants them: every file for "*.*", both letter cases otherwise.
QStringList QtPatterns(const QStringList& patterns) {
    QStringList result;
    for (const QString& pattern : patterns) {
        // Both "*.*" and "*" become "*". Other patterns are listed as written, lower-cased and
        // upper-cased, and removeDuplicates then trims the list, so "*.gbd" ends as "*.gbd *.GBD".
        if (pattern == QStringLiteral("*.*") || pattern == QStringLiteral("*")) {
            result << QStringLiteral("*");
            continue;
        }
        result << pattern << pattern.toLower() << pattern.toUpper();
    }
    result.removeDuplicates();
    return result;
}

// Qt reads the patterns from the last bracketed part of a name filter, so a description
// that already shows its patterns ("All Files (*.*)") drops them for ours.
QString DescriptionWithoutPatterns(const QString& description) {
    // Removes one trailing bracketed group and the spaces around it, so "All Files (*.*)" becomes
    // "All Files". A description that is nothing but brackets, such as "(*.*)", would become
    // empty, so the trimmed original is kept instead.
    static const QRegularExpression shownPatterns(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
    QString plain = description;
    plain.remove(shownPatterns);
    return plain.isEmpty() ? description.trimmed() : plain;
}

// The extension a chosen name without one receives (see WithDefaultExtension).
QString ExtensionFor(const QString& filter, int filterIndex, const QString& defaultExtension) {
    // Example: with filter "Books|*.gbd|Archives|*.ZIP" and default "gbd", index 0 gives "gbd"
    // because it is among the fixed extensions, while index 1 gives "ZIP". "All Files|*.*" has no
    // fixed extension and gives the default. An index outside the kept pairs also gives the
    // default.
    const std::vector<TFileFilter> filters = ParseFilter(filter);
    if (filterIndex < 0 || filterIndex >= static_cast<int>(filters.size())) {
        return defaultExtension;
    }
    QStringList fixed;
    for (const QString& pattern : filters[filterIndex].Patterns) {
        const QString extension = FixedExtension(pattern);
        if (!extension.isEmpty()) fixed << extension;
    }
    if (fixed.isEmpty() || fixed.contains(defaultExtension, Qt::CaseInsensitive)) {
        return defaultExtension;
    }
    return fixed.front();
}

// A relative folder is resolved against the current directory. An empty folder leaves the starting
// folder to QFileDialog.
QString FolderOf(const TFileDialogRequest& request) {
    return request.InitialFolder.isEmpty() ? QString()
                                           : QFileInfo(request.InitialFolder).absoluteFilePath();
}

void SetUpFileDialog(QFileDialog& dialog, TFileDialogKind kind, const TFileDialogRequest& request) {
    const QStringList nameFilters = QtNameFilters(request.Filter);
    if (!nameFilters.isEmpty()) {
        dialog.setNameFilters(nameFilters);
        // A FilterIndex outside the list falls back to the first name filter.
        dialog.selectNameFilter(nameFilters.value(request.FilterIndex, nameFilters.front()));
    }
    if (kind == TFileDialogKind::fdOpen) {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(request.MustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // The option is the negation of ConfirmOverwrite.
        dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.ConfirmOverwrite);
        // The lambda copies nameFilters and request because it stays connected after this function
        // returns, while the dialog only lives through exec. The position in nameFilters is the
        // same index ExtensionFor uses with ParseFilter.
        const auto useSuffixOf = [&dialog, nameFilters, request](const QString& nameFilter) {
            dialog.setDefaultSuffix(ExtensionFor(request.Filter, nameFilters.indexOf(nameFilter),
                                                 request.DefaultExtension));
        };
        // Sets the suffix for the filter selected at opening, and again each time the user picks
        // another filter.
        useSuffixOf(dialog.selectedNameFilter());
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, useSuffixOf);
    }
    if (!request.FileName.isEmpty()) dialog.selectFile(request.FileName);
}

}  // namespace

std::vector<TFileFilter> ParseFilter(const QString& filter) {
    // Parts are read in pairs of description then patterns, and an odd trailing part is ignored.
    // For "A|*.a;;*.b|B|", A keeps [*.a, *.b] and B is dropped because it has no patterns.
    const QStringList parts = filter.split(kPairSeparator);
    std::vector<TFileFilter> filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (const QString& pattern : parts[i + 1].split(kPatternSeparator)) {
            if (!pattern.trimmed().isEmpty()) patterns << pattern.trimmed();
        }
        if (!patterns.isEmpty()) filters.push_back({parts[i].trimmed(), patterns});
    }
    return filters;
}

QStringList QtNameFilters(const QString& filter) {
    QStringList nameFilters;
    for (const TFileFilter& choice : ParseFilter(filter)) {
        nameFilters << DescriptionWithoutPatterns(choice.Description) + QStringLiteral(" (") +
                           QtPatterns(choice.Patterns).join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return nameFilters;
}

QString WithDefaultExtension(const QString& fileName, const QString& filter, int filterIndex,
                             const QString& defaultExtension) {
    // An empty name (a cancelled dialog) and a name that already has a suffix come back unchanged.
    // "report." has an empty suffix and becomes "report.gbd" rather than "report..gbd".
    if (fileName.isEmpty() || !QFileInfo(fileName).suffix().isEmpty()) return fileName;
    const QString extension = ExtensionFor(filter, filterIndex, defaultExtension);
    if (extension.isEmpty()) return fileName;
    return fileName.endsWith(QLatin1Char('.')) ? fileName + extension
                                               : fileName + QLatin1Char('.') + extension;
}

TFileDialogResult TFileDialogs::GetOpenFileName(const TFileDialogRequest& request) {
    return Run(TFileDialogKind::fdOpen, request);
}

TFileDialogResult TFileDialogs::GetSaveFileName(const TFileDialogRequest& request) {
    // The extension follows the filter that was selected when the dialog closed, not the one it
    // opened with.
    TFileDialogResult result = Run(TFileDialogKind::fdSave, request);
    result.FileName = WithDefaultExtension(result.FileName, request.Filter, result.FilterIndex,
                                           request.DefaultExtension);
    return result;
}

QString TFileDialogs::BrowseForFolder(const QString& title, const QString& initialFolder) {
    TFileDialogRequest request;
    request.Title = title;
    request.InitialFolder = initialFolder;
    return Run(TFileDialogKind::fdFolder, request).FileName;
}

TFileDialogResult TQtFileDialogs::Run(TFileDialogKind kind, const TFileDialogRequest& request) {
    QFileDialog dialog(QApplication::activeWindow(), request.Title, FolderOf(request));
    if (kind == TFileDialogKind::fdFolder) {
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
    } else {
        SetUpFileDialog(dialog, kind, request);
    }
    // A cancelled dialog, or one with nothing selected, gives the default result: an empty name
    // and index 0.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    // indexOf gives -1 when there are no name filters, as in the folder browser, and this is
    // clamped to 0.
    const int filterIndex = dialog.nameFilters().indexOf(dialog.selectedNameFilter());
    return {dialog.selectedFiles().front(), std::max(filterIndex, 0)};
}

void TScriptedFileDialogs::Answer(const QString& fileName, int filterIndex) {
    answers_.push_back({fileName, filterIndex});
}

TFileDialogResult TScriptedFileDialogs::Run(TFileDialogKind kind,
                                            const TFileDialogRequest& request) {
    // The request is recorded before the answer check, so even a dialog that throws shows up in
    // Requests().
    requests_.push_back({kind, request});
    if (answers_.empty()) {
        throw TUnscriptedPrompt("no file name scripted for the dialog \"" +
                                request.Title.toStdString() + "\"");
    }
    // Answers come out in the order they were queued. Their filter index is passed through
    // unchecked.
    const TFileDialogResult answer = answers_.front();
    answers_.pop_front();
    return answer;
}

using TFileDialogsSlot = TServiceSlot<TFileDialogs, TQtFileDialogs>;

TFileDialogs& FileDialogs() { return TFileDialogsSlot::Current(); }

TFileDialogs* SetFileDialogs(TFileDialogs* dialogs) { return TFileDialogsSlot::Install(dialogs); }

}  // namespace tq
