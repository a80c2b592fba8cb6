#pragma once
// Whole-file reading and atomic saving.

#include <functional>
#include <string>
#include <string_view>

namespace tq {

// Reads the whole file; throws TGradebookError with a message naming the file when it cannot
// be opened or read.
std::string ReadWholeFile(const std::string& path);

// Writes `bytes` to a temporary file in the target's folder, flushes it and puts it in place,
// so a failed save leaves the previous file untouched. A symbolic link is followed: its target
// is written and the link stays. When `backupPath` is not empty the previous file (if any)
// becomes that file first. The temporary file has the final permissions before anything is
// written: those of the file it replaces, only the owner's when `ownerOnly`. Folders, devices,
// pipes and read-only files are refused. Throws TGradebookError on failure.
void WriteFileAtomically(const std::string& path, std::string_view bytes,
                         const std::string& backupPath = {}, bool ownerOnly = false);

// The file a save of `path` writes: the end of its chain of symbolic links, else `path`.
std::string SaveTargetOf(const std::string& path);

// Test seam: when set, called before each chunk is written with the number of bytes written
// so far; returning false makes that write fail.
void SetWriteFaultHook(std::function<bool(std::size_t)> hook);

// The modification time of a file as a date and time (days since 30 December 1899, local
// time); false when the file does not exist.
bool FileModificationDate(const std::string& path, double& date);
bool FileExists(const std::string& path);

}  // namespace tq
