// The safe replacement of a small file through POSIX calls: mkstemp beside
// the target, write, fchmod, fsync, rename, fsync of the folder.
#include "settings/ReplaceFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Links followed before giving up on a loop (the kernel's own limit).
constexpr int MostLinks = 40;
// A temporary file younger than this may belong to a run that is saving now.
constexpr auto LeftoverAge = std::chrono::minutes(1);

std::string SystemError(int error) {
    return std::strerror(error);
}

// Writes the whole text to the descriptor; errno is kept on failure.
bool WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        done += std::size_t(n);
    }
    return true;
}

// The file `file`'s links lead to (itself when it is none); it need not exist.
// Empty, with the reason, on a loop of links.
fs::path FollowLinks(fs::path file, std::string& failure) {
    for (int hop = 0; hop < MostLinks; ++hop) {
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(file, error))) {
            return file;
        }
        const fs::path next = fs::read_symlink(file, error);
        if (error) {
            failure = "cannot read the link " + file.string() + ": " + error.message();
            return {};
        }
        file = next.is_absolute() ? next : file.parent_path() / next;
    }
    failure = "too many levels of links at " + file.string();
    return {};
}

bool IsTemporaryNameTail(const std::string& tail) {
    if (tail.size() != 6) {
        return false;
    }
    for (const char c : tail) {
        const bool alnum =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!alnum) {
            return false;
        }
    }
    return true;
}

// Removes the temporary files of `target` that a killed run left: only plain
// files with this program's pattern, and only those old enough that no run
// can still be writing them.
void RemoveLeftovers(const fs::path& target) {
    const std::string prefix = TemporaryNamePrefix(target);
    const auto now = fs::file_time_type::clock::now();
    std::error_code error;
    for (fs::directory_iterator it(target.parent_path(), error), end; !error && it != end;
         it.increment(error)) {
        const fs::directory_entry& entry = *it;
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) != 0 || !IsTemporaryNameTail(name.substr(prefix.size()))) {
            continue;
        }
        std::error_code entryError;
        if (!fs::is_regular_file(entry.symlink_status(entryError))) {
            continue;
        }
        const auto written = fs::last_write_time(entry.path(), entryError);
        if (!entryError && now - written > LeftoverAge) {
            fs::remove(entry.path(), entryError);
        }
    }
}

// Syncs the folder so the rename itself survives a power loss. Filesystems
// that cannot sync a folder (EINVAL) have nothing to sync.
void SyncFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// The temporary file beside `target` with `mode`, written, synced and renamed
// over it. "" on success, else the failure; no temporary file is left.
std::string WriteBeside(const fs::path& target, const std::string& text, mode_t mode) {
    const std::string pattern =
        (target.parent_path() / (TemporaryNamePrefix(target) + "XXXXXX")).string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0) {
        return "cannot make a temporary file in " + target.parent_path().string() + ": " +
               SystemError(errno);
    }
    std::string failure;
    if (!WriteAll(fd, text) || ::fchmod(fd, mode) != 0 || ::fsync(fd) != 0) {
        failure = "cannot write " + std::string(name.data()) + ": " + SystemError(errno);
    }
    if (::close(fd) != 0 && failure.empty()) {
        failure = "cannot write " + std::string(name.data()) + ": " + SystemError(errno);
    }
    if (failure.empty() && ::rename(name.data(), target.c_str()) != 0) {
        failure = SystemError(errno);
    }
    if (!failure.empty()) {
        ::unlink(name.data());
        return failure;
    }
    SyncFolder(target.parent_path());
    return "";
}

} // namespace

std::string TemporaryNamePrefix(const fs::path& target) {
    std::string prefix = ".";
    prefix += target.filename().string();
    prefix += ".saving-";
    return prefix;
}

std::string MakeFoldersPrivately(const fs::path& folder) {
    fs::path made;
    for (const fs::path& part : folder) {
        made /= part;
        if (::mkdir(made.c_str(), 0700) != 0 && errno != EEXIST) {
            return "cannot make the folder " + made.string() + ": " + SystemError(errno);
        }
    }
    std::error_code error;
    if (!fs::is_directory(folder, error)) {
        return "cannot make the folder " + folder.string() + ": " + SystemError(ENOTDIR);
    }
    return "";
}

TReplaceResult ReplaceFileContents(const fs::path& file, const std::string& text) {
    TReplaceResult result;
    result.Target = FollowLinks(file, result.Failure);
    if (result.Target.empty()) {
        return result;
    }
    mode_t mode = 0600;
    struct stat existing {};
    if (::stat(result.Target.c_str(), &existing) == 0) {
        if (!S_ISREG(existing.st_mode)) {
            result.Failure = result.Target.string() + " is not a regular file";
            return result;
        }
        // Decided by the mode bits, not by access(): root may write anything.
        if ((existing.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
            result.Outcome = TReplaceOutcome::ReadOnly;
            return result;
        }
        mode = existing.st_mode & 07777;
    } else if (errno != ENOENT) {
        result.Failure = "cannot read " + result.Target.string() + ": " + SystemError(errno);
        return result;
    }
    RemoveLeftovers(result.Target);
    result.Failure = WriteBeside(result.Target, text, mode);
    if (result.Failure.empty()) {
        result.Outcome = TReplaceOutcome::Written;
    }
    return result;
}
