/*
 * Finds the folders the programs read and write. ProgramFolderFor tells a build tree from an
 * installed layout by looking for a shipped marker file beside the executable; DocumentsFolder
 * places user files under the documents location; PrivateTempFolder creates a fixed-name subfolder
 * in a per-user base, restricts it to its owner and returns it only when a check confirms that.
 */
#include "paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace tq {

namespace {

// A file that is always shipped beside the programs.
constexpr const char* kShippedMarker = "default.ltd";
constexpr const char* kPrivateFolderName = "tallyquill";
// On Unix these flags amount to mode 0700.
constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                          QFile::ReadUser | QFile::WriteUser | QFile::ExeUser;

// A base folder that only the current user can enter, so nothing can be slipped into our
// folder between creating it and restricting it.
QString PrivateBaseFolder() {
#ifdef Q_OS_WIN
    return QDir::tempPath();
#else
    // May be empty on some systems; PrivateTempFolder then gives up.
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
#endif
}

bool IsPrivateFolder(const QString& path) {
    const QFileInfo info(path);
    // A symbolic link is refused, so a link to some other folder cannot pass the check.
    if (!info.isDir() || info.isSymLink()) return false;
#ifdef Q_OS_UNIX
    // The folder must belong to the effective user, and no group or other permission bit may be
    // set.
    if (info.ownerId() != geteuid()) return false;
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                      QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    if (info.permissions() & others) return false;
#endif
    return true;
}

}  // namespace

QString ExecutableFolder() {
    // Without an application object, Linux reads the target of /proc/self/exe; otherwise the
    // working folder is used.
    if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
#ifdef Q_OS_LINUX
    const QString executable = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    if (!executable.isEmpty()) return QFileInfo(executable).absolutePath();
#endif
    return QDir::currentPath();
}

QString ProgramFolderFor(const QString& executableFolder) {
    const QDir folder(executableFolder);
    if (folder.exists(QString::fromLatin1(kShippedMarker))) return folder.absolutePath();
    // For example /usr/bin gives /usr/share/tallyquill after cleanPath.
    return QDir::cleanPath(folder.absoluteFilePath(QStringLiteral("../share/tallyquill")));
}

QString ProgramFolder() { return ProgramFolderFor(ExecutableFolder()); }

QString DocumentsFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
           QStringLiteral("/Tallyquill");
}

QString EnsureDocumentsFolder() {
    const QString folder = DocumentsFolder();
    // The result of mkpath is ignored; the path is returned either way.
    QDir().mkpath(folder);
    return folder;
}

QString PrivateTempFolder() {
    const QString base = PrivateBaseFolder();
    if (base.isEmpty()) return {};
    const QString path = QDir(base).absoluteFilePath(QString::fromLatin1(kPrivateFolderName));
    // mkpath also succeeds for a folder left by an earlier run, so IsPrivateFolder, not creation,
    // decides whether it is returned.
    if (!QDir().mkpath(path)) return {};
    // The result of setPermissions is ignored; the check on the next line decides.
    QFile::setPermissions(path, kOwnerOnly);
    return IsPrivateFolder(path) ? path : QString();
}

}  // namespace tq
