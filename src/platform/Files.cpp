#include "platform/Files.h"
#include "platform/DamagedFile.h"
#include "platform/Log.h"
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
std::string Reason(int err) { return std::strerror(err); }

// Writes all of `bytes` to `fd`, going on after interruptions and short writes.
bool WriteAll(int fd, const std::string& bytes, int& err) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            err = n < 0 ? errno : ENOSPC;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// A device or a pipe: written straight, since renaming a file over it would replace the device.
bool WriteStraight(const std::string& path, const std::string& bytes, std::string& problem) {
    int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        problem = Reason(errno);
        return false;
    }
    int err = 0;
    bool ok = WriteAll(fd, bytes, err);
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (!ok) problem = Reason(err);
    return ok;
}
}  // namespace

std::string Files::SizeText(size_t bytes) {
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MB";
    if (bytes >= 1024 && bytes % 1024 == 0) return std::to_string(bytes >> 10) + " KB";
    return std::to_string(bytes) + " bytes";
}

bool Files::ReadRegular(const std::string& path, size_t maxBytes, std::string& out, std::string& problem) {
    out.clear();
    // Not blocking: opening a FIFO for reading would otherwise wait for a writer forever.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        problem = "cannot be read: " + Reason(errno);
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        problem = "cannot be read: " + Reason(errno);
        ::close(fd);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        problem = S_ISDIR(st.st_mode) ? "is a folder, not a file" : "is not a regular file";
        ::close(fd);
        return false;
    }
    if (st.st_size < 0 || static_cast<unsigned long long>(st.st_size) > maxBytes) {
        problem = "is larger than " + SizeText(maxBytes);
        ::close(fd);
        return false;
    }
    // At most one byte past the cap, so a file that grows after the size check stays bounded.
    out.resize(static_cast<size_t>(st.st_size) + 1);
    size_t got = 0;
    for (;;) {
        if (got == out.size()) {
            if (out.size() > maxBytes) break;
            out.resize(std::min(maxBytes + 1, out.size() * 2));
        }
        ssize_t n = ::read(fd, out.data() + got, out.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            problem = "cannot be read: " + Reason(errno);
            ::close(fd);
            out.clear();
            return false;
        }
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    if (got > maxBytes) {
        problem = "is larger than " + SizeText(maxBytes);
        out.clear();
        return false;
    }
    out.resize(got);
    return true;
}

bool Files::WriteWhole(const std::string& path, const std::string& bytes, std::string& problem) {
    if (path.empty()) {
        problem = "no file named";
        return false;
    }
    // A link is followed, so that the link stays and the file it names is replaced.
    std::string target = path;
    struct stat st {};
    bool exists = ::stat(path.c_str(), &st) == 0;
    if (exists) {
        if (S_ISDIR(st.st_mode)) {
            problem = "is a folder";
            return false;
        }
        if (!S_ISREG(st.st_mode)) return WriteStraight(path, bytes, problem);
        struct stat lst {};
        if (::lstat(path.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode)) {
            if (char* real = ::realpath(path.c_str(), nullptr)) {
                target = real;
                std::free(real);
            }
        }
    }
    const size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    if (base.empty()) {
        problem = "is a folder";
        return false;
    }
    // A new name beside the file: the rename below then replaces the file in one step.
    std::string temp;
    int fd = -1;
    static std::atomic<unsigned> counter{0};  // icons are written from download workers too
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = folder + "/." + base + "." + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".part";
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        problem = Reason(errno);
        return false;
    }
    int err = 0;
    bool ok = true;
    // The replaced file keeps its permissions.
    if (exists) (void)::fchmod(fd, st.st_mode & 07777);
    if (!WriteAll(fd, bytes, err)) ok = false;
    if (ok && ::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) {
        ok = false;
        err = errno;
    }
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        problem = Reason(err);
    }
    return ok;
}

bool Files::MoveAsideIfSpecial(const std::string& path) {
    struct stat st {};
    // stat follows a link: a link to a regular file is the file; one to a device is a device.
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)) return false;
    std::filesystem::path aside;
    if (!DamagedFile::MoveAside(path, aside)) {
        Log::Warning(path + " is not a regular file and cannot be moved aside; it is left unused");
        return false;
    }
    Log::Warning(path + " was not a regular file; moved it to " + aside.string());
    return true;
}

bool Files::ReadOwn(const std::string& path, size_t maxBytes, std::string& out, std::string& problem) {
    out.clear();
    if (MoveAsideIfSpecial(path)) {
        problem = "was not a regular file";
        return false;
    }
    return ReadRegular(path, maxBytes, out, problem);
}

bool Files::WriteOwn(const std::string& path, const std::string& bytes, std::string& problem) {
    MoveAsideIfSpecial(path);
    struct stat st {};
    // Still not a regular file (it could not be moved): written nowhere, rather than straight.
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        problem = S_ISDIR(st.st_mode) ? "is a folder" : "is not a regular file";
        return false;
    }
    return WriteWhole(path, bytes, problem);
}
