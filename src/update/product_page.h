#pragma once
// The maker's product page: META tags whose HTTP-EQUIV attribute names a value and whose
// CONTENT attribute holds it, read line by line; the version comparison and the release date.

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

namespace tq {

// How `ProductDateStr` is read.
enum TWfiDateFormat { wfidDFSDate, wfidNone };

// How versions are compared: dotted numbers, or any difference counts as newer.
enum TWfiVersionFormat { wfivBuildNumber, wfivSimpleString };

// The names of the page tags to read; an empty name is not read.
struct TWfiTags {
    QString ProductNameTag = QStringLiteral("brk-productname");
    QString ReadMeTag = QStringLiteral("brk-readme");
    QString ReadMeExtTag = QStringLiteral("brk-readmeext");
    QString VersionTag = QStringLiteral("brk-version");
    QString DateTag = QStringLiteral("brk-date");
    QString AuthorTag = QStringLiteral("brk-author");
    QString DownloadTag = QStringLiteral("brk-download");
    QString RedirectTag = QStringLiteral("brk-redirect");
    QString RunParamsTag = QStringLiteral("brk-runparam");
    // The SHA-256 digest (hexadecimal) of the file at the download address; a downloaded
    // program is started only when it matches.
    QString Sha256Tag = QStringLiteral("brk-sha256");

    bool AllEmpty() const;
};

// The values a page gave, each empty when its tag was missing.
struct TPageValues {
    QString ProductName;
    QString ProductReadMe;
    QString ProductReadMeExt;
    QString ProductVersion;
    QString ProductDateStr;
    QString ProductAuthor;
    QString DownloadURL;
    QString Redirect;
    QString RunParams;
    QString Sha256;
};

// The page's lines, without their line ends; invalid UTF-8 becomes replacement characters.
QStringList SplitPageLines(const QByteArray& data);

// Reads every tag of `tags` from the page's lines: a line holding "META HTTP-EQUIV" (any case)
// names a tag from just after its equals sign and quote up to the next quote (compared with
// the tag names exactly); its value is the quoted text after "CONTENT=" (any case) on the
// first line from there on that holds "CONTENT=" or ">" (empty when that line holds only ">").
// A later tag of the same name replaces an earlier one.
TPageValues ReadPageTags(const QStringList& lines, const TWfiTags& tags);

// "Mar 05, 2024": the month from the first three letters (any case), the day from the two
// characters before the first comma, the year from the last four characters. A null date when
// any part does not read.
QDate ParseProductDate(const QString& text);

// Whether `product` is a newer version than `current`. Build numbers compare the dotted parts
// one by one as integers (0 for a part that is not a number) and stop, not newer, when either
// version runs out of parts: 3.10 is newer than 3.8, 3.8.1 and 3.8 are not newer than each
// other.
bool IsNewerVersion(const QString& product, const QString& current, TWfiVersionFormat format);

// The file name an address proposes: its last path part, without query or fragment, with
// characters that cannot stand in a file name replaced by "_"; empty when there is none.
QString FileNameOfAddress(const QString& address);

}  // namespace tq
