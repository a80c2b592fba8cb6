#include "fileio.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <system_error>

#include "gbutils.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace tq {

namespace {

std::function<bool(std::size_t)>& WriteFaultHook() {
    static std::function<bool(std::size_t)> hook;
    return hook;
}

// Far beyond any real book (a 2,000 x 500 book is about 3.5 MB).
constexpr std::uintmax_t kMaxFileSize = std::uintmax_t{1} << 30;

std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

// Closes a C file on every path out of a function.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

fs::path UniqueTemporaryPath(const fs::path& target) {
    std::random_device device;
    std::mt19937_64 generator(device() ^ static_cast<std::uint64_t>(
                                             std::chrono::steady_clock::now().time_since_epoch().count()));
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path candidate = target;
        candidate += ".tmp" + std::to_string(generator() % 1000000000);
        std::error_code ec;
        if (!fs::exists(candidate, ec)) return candidate;
    }
    throw TGradebookError("Could not save " + Quoted(target.string()) +
                          ": no temporary file name is free in its folder.");
}

// Where a save of `path` lands: the file a symbolic link (or a chain of them) points to, so
// the link itself stays.
fs::path FollowLinks(const fs::path& path) {
    constexpr int kMaxLinks = 40;
    fs::path target = path;
    std::error_code ec;
    for (int followed = 0; fs::is_symlink(target, ec); ++followed) {
        if (followed == kMaxLinks)
            throw TGradebookError("Could not save " + Quoted(path.string()) +
                                  ": its symbolic links go round in a circle.");
        const fs::path next = fs::read_symlink(target, ec);
        if (ec) break;
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
    return target;
}

// Writable for the user, and not only because the user may write anything: a file without
// any write permission is read-only also for the administrator.
bool IsReadOnly(const fs::path& path, fs::perms permissions) {
    constexpr fs::perms kAnyWrite = fs::perms::owner_write | fs::perms::group_write |
                                    fs::perms::others_write;
    if ((permissions & kAnyWrite) == fs::perms::none) return true;
#ifndef _WIN32
    return ::access(path.c_str(), W_OK) != 0 && (errno == EACCES || errno == EROFS);
#else
    return false;
#endif
}

// The permissions the saved file is to have: those of the file it replaces, else the usual
// ones for a new file; only the owner's when `ownerOnly`.
fs::perms FinalPermissions(const fs::file_status& existing, bool ownerOnly) {
    constexpr fs::perms kOwner = fs::perms::owner_read | fs::perms::owner_write;
    fs::perms permissions = fs::exists(existing) ? existing.permissions() & fs::perms::all
                                                 : fs::perms::all & ~fs::perms::owner_exec &
                                                       ~fs::perms::group_exec &
                                                       ~fs::perms::others_exec;
    if (ownerOnly) permissions &= kOwner;
    return permissions;
}

// A new file that nobody else can have opened, with its final permissions from the start
// (for a new file the user's umask still applies, as for any file the program creates).
FilePtr CreateNewFile(const fs::path& path, fs::perms permissions, bool replacing) {
#ifndef _WIN32
    const auto mode = static_cast<mode_t>(permissions);
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (descriptor < 0) throw std::system_error(errno, std::generic_category());
    // The umask may have taken bits the replaced file had; give them back before writing.
    if (replacing && ::fchmod(descriptor, mode) != 0) {
        const int error = errno;
        ::close(descriptor);
        ::unlink(path.c_str());
        throw std::system_error(error, std::generic_category());
    }
    FilePtr file(::fdopen(descriptor, "wb"));
    if (!file) {
        const int error = errno;
        ::close(descriptor);
        ::unlink(path.c_str());
        throw std::system_error(error, std::generic_category());
    }
    return file;
#else
    (void)permissions;
    (void)replacing;
    // "x": never follow or reuse an existing file of that name.
    FilePtr file(std::fopen(path.string().c_str(), "wbx"));
    if (!file) throw std::system_error(errno, std::generic_category());
    return file;
#endif
}

// Writes the bytes to the new file and makes sure they reached the disk.
void WriteNewFile(FilePtr file, std::string_view bytes) {
    constexpr std::size_t kChunk = 1 << 20;
    std::size_t written = 0;
    while (written < bytes.size()) {
        const std::size_t n = std::min(kChunk, bytes.size() - written);
        if (WriteFaultHook() && !WriteFaultHook()(written)) throw std::system_error(EIO, std::generic_category());
        if (std::fwrite(bytes.data() + written, 1, n, file.get()) != n)
            throw std::system_error(errno, std::generic_category());
        written += n;
    }
    if (std::fflush(file.get()) != 0) throw std::system_error(errno, std::generic_category());
#ifndef _WIN32
    if (::fsync(::fileno(file.get())) != 0) throw std::system_error(errno, std::generic_category());
#endif
    if (std::fclose(file.release()) != 0) throw std::system_error(errno, std::generic_category());
}

// Refuses targets a save must not replace: folders, devices, pipes and read-only files.
void CheckSaveTarget(const std::string& path, const fs::path& target,
                     const fs::file_status& existing) {
    if (!fs::exists(existing)) return;
    if (!fs::is_regular_file(existing))
        throw TGradebookError("Could not save " + Quoted(path) +
                              ": it is not a regular file but a folder, device or pipe. "
                              "Choose another file name.");
    if (IsReadOnly(target, existing.permissions()))
        throw TGradebookError("The file is read-only: " + Quoted(path) +
                              ". Nothing was saved; make the file writable or save under "
                              "another name.");
}

}  // namespace

std::string ReadWholeFile(const std::string& path) {
    std::error_code ec;
    if (fs::is_directory(path, ec))
        throw TGradebookError("Cannot open " + Quoted(path) + ": it is a folder, not a file.");
    // Devices and pipes could feed bytes forever.
    if (fs::exists(path, ec) && !fs::is_regular_file(path, ec))
        throw TGradebookError("Cannot open " + Quoted(path) + ": it is not a regular file.");
    FilePtr file(std::fopen(path.c_str(), "rb"));
    if (!file) throw TGradebookError("Cannot open " + Quoted(path) + ": " + std::strerror(errno) + ".");
    const auto size = fs::file_size(path, ec);
    if (!ec && size > kMaxFileSize)
        throw TGradebookError("Cannot open " + Quoted(path) + ": at " + std::to_string(size >> 20) +
                              " MB it is far too large for a gradebook, letter or category file.");
    std::string bytes;
    if (!ec) bytes.reserve(static_cast<std::size_t>(size));
    char buffer[1 << 16];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) {
        if (bytes.size() + n > kMaxFileSize)
            throw TGradebookError("Cannot read " + Quoted(path) + ": the file keeps growing.");
        bytes.append(buffer, n);
    }
    if (std::ferror(file.get()))
        throw TGradebookError("Cannot read " + Quoted(path) + ": " + std::strerror(errno) + ".");
    return bytes;
}

std::string SaveTargetOf(const std::string& path) { return FollowLinks(path).string(); }

void WriteFileAtomically(const std::string& path, std::string_view bytes,
                         const std::string& backupPath, bool ownerOnly) {
    const fs::path target = FollowLinks(path);
    std::error_code ec;
    const fs::file_status existing = fs::status(target, ec);
    CheckSaveTarget(path, target, existing);
    const bool replacing = fs::exists(existing);
    const fs::path temporary = UniqueTemporaryPath(target);
    // The previous backup stays aside until the new file is in place, so a failure at any
    // step leaves both the file and its backup as they were.
    fs::path oldBackup;
    bool previousMovedToBackup = false;
    bool temporaryMade = false;
    try {
        FilePtr file = CreateNewFile(temporary, FinalPermissions(existing, ownerOnly), replacing);
        temporaryMade = true;
        WriteNewFile(std::move(file), bytes);
        if (replacing && !backupPath.empty()) {
            if (fs::exists(backupPath, ec)) {
                oldBackup = UniqueTemporaryPath(backupPath);
                fs::rename(backupPath, oldBackup);
            }
            fs::rename(target, backupPath);
            previousMovedToBackup = true;
        }
        fs::rename(temporary, target);
    } catch (const std::exception& e) {
        std::error_code ignored;
        if (temporaryMade) fs::remove(temporary, ignored);
        if (previousMovedToBackup && !fs::exists(target, ignored))
            fs::rename(backupPath, target, ignored);
        if (!oldBackup.empty()) fs::rename(oldBackup, backupPath, ignored);
        const auto* systemError = dynamic_cast<const std::system_error*>(&e);
        const std::string reason = systemError ? systemError->code().message() : e.what();
        throw TGradebookError("Could not save " + Quoted(path) + ": " + reason +
                              ". The file on disk was not changed.");
    }
    std::error_code ignored;
    if (!oldBackup.empty()) fs::remove(oldBackup, ignored);
}

void SetWriteFaultHook(std::function<bool(std::size_t)> hook) { WriteFaultHook() = std::move(hook); }

bool FileExists(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

bool FileModificationDate(const std::string& path, double& date) {
    std::error_code ec;
    const auto written = fs::last_write_time(path, ec);
    if (ec) return false;
    const auto system = std::chrono::file_clock::to_sys(written);
    const auto seconds = std::chrono::time_point_cast<std::chrono::seconds>(system);
    const double fraction =
        std::chrono::duration<double>(system - seconds).count() / 86400.0;
    date = LocalDateTime(std::chrono::system_clock::to_time_t(seconds)) + fraction;
    return true;
}

}  // namespace tq
