#include "core/platform/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace {
Files::WriteFault injectedFault = Files::WriteFault::None;

void SetError(std::string* error, const std::string& what, const std::string& path, int err) {
    if (error) *error = what + " " + path + ": " + std::strerror(err);
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

bool WriteWhole(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= size_t(n);
    }
    return true;
}

// The new file takes the old one's permissions; a first file those of a
// plain creation under the process's umask.
mode_t ModeFor(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) return st.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// The rename is durable only once the folder's entry is on disk too.
void SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}
}  // namespace

bool Files::Exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

std::optional<std::vector<uint8_t>> Files::ReadAll(const std::string& path, std::string* error) {
    return ReadAtMost(path, SIZE_MAX, error);
}

std::optional<std::vector<uint8_t>> Files::ReadAtMost(const std::string& path, size_t maxBytes, std::string* error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        SetError(error, "cannot open", path, errno);
        return std::nullopt;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        ::close(fd);
        SetError(error, "cannot inspect", path, err);
        return std::nullopt;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        if (error) *error = path + " is not a regular file";
        return std::nullopt;
    }
    if (uint64_t(st.st_size) > maxBytes) {
        ::close(fd);
        if (error) *error = "file " + path + " is too large (" + std::to_string(st.st_size) + " bytes)";
        return std::nullopt;
    }
    std::vector<uint8_t> bytes(size_t(st.st_size));
    size_t got = 0;
    // Writers replace files by renaming, so the open file keeps its size.
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            ::close(fd);
            SetError(error, "cannot read", path, err);
            return std::nullopt;
        }
        if (n == 0) break;
        got += size_t(n);
    }
    ::close(fd);
    bytes.resize(got);
    return bytes;
}

bool Files::WriteAtomic(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error) {
    // A fixed temporary name: a temporary left by a crash is simply replaced
    // by the next write instead of piling up.
    const std::string temp = path + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        SetError(error, "cannot create", temp, errno);
        return false;
    }
    bool ok = ::fchmod(fd, ModeFor(path)) == 0;
    int err = ok ? 0 : errno;
    if (ok && injectedFault == WriteFault::FailWrite) {
        WriteWhole(fd, bytes.data(), bytes.size() / 2);
        ok = false;
        err = ENOSPC;
    }
    if (ok && !WriteWhole(fd, bytes.data(), bytes.size())) ok = false, err = errno;
    if (ok && ::fsync(fd) != 0) ok = false, err = errno;
    if (::close(fd) != 0 && ok) ok = false, err = errno;
    if (ok && injectedFault == WriteFault::CrashBeforeRename) {
        // As if killed here: the whole temporary stays behind, the old file is untouched.
        if (error) *error = "simulated crash before renaming " + temp;
        return false;
    }
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) ok = false, err = errno;
    if (!ok) {
        ::unlink(temp.c_str());
        SetError(error, "cannot write", path, err);
        return false;
    }
    SyncFolder(FolderOf(path));
    return true;
}

bool Files::Rename(const std::string& path, const std::string& newPath) {
    return ::rename(path.c_str(), newPath.c_str()) == 0;
}

bool Files::MakeDirectories(const std::string& path) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    return std::filesystem::is_directory(path, ec);
}

void Files::SetWriteFaultForTests(WriteFault fault) { injectedFault = fault; }
