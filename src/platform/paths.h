#pragma once
// Folders the programs use: beside the program, the user's documents, a private scratch folder.

#include <QString>

namespace tq {

// The folder of the shipped files ("default.ltd", letter files, templates): the executable's
// folder when they are there (build tree), else ../share/tallyquill relative to it (installed).
QString ProgramFolder();
// The same rule for a given executable folder.
QString ProgramFolderFor(const QString& executableFolder);
// The folder holding the running executable.
QString ExecutableFolder();

// The user's documents folder + "/Tallyquill" (not created).
QString DocumentsFolder();
// DocumentsFolder, created when it is missing, so that the file dialogs of a first run start
// there. Returns its path also when it could not be made (the dialogs then fall back).
QString EnsureDocumentsFolder();

// A per-user folder no other user can read or write (created with mode 0700), for scratch
// files such as the chart picture. Empty when it cannot be made private.
QString PrivateTempFolder();

}  // namespace tq
