#include "savedata/file_access.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

bool fileIsMissing(const char* path) {
    struct stat info;
    return lstat(path, &info) != 0 && errno == ENOENT;
}

static bool writeAll(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        ssize_t written = write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

bool createFileExclusively(const char* path, const uint8_t* data, size_t size) {
    int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    bool ok = writeAll(fd, data, size);
    if (close(fd) != 0) ok = false;
    // A half-written new file would later read as a real one.
    if (!ok) unlink(path);
    return ok;
}

bool replaceFileContents(const char* path, const uint8_t* data, size_t size) {
    // The existing file must be writable for us, as a read-only file has to
    // keep its content; O_NONBLOCK keeps a FIFO at the path from blocking us.
    struct stat info;
    bool exists = stat(path, &info) == 0;
    mode_t mode = 0;
    if (exists) {
        int probe = open(path, O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (probe < 0) return false;
        close(probe);
        if (!S_ISREG(info.st_mode)) return false;
        mode = info.st_mode & 07777;
    } else {
        mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }

    std::string temp = std::string(path) + ".XXXXXX";
    int fd = mkostemp(&temp[0], O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = fchmod(fd, mode) == 0 && writeAll(fd, data, size) && fsync(fd) == 0;
    if (close(fd) != 0) ok = false;
    if (ok && rename(temp.c_str(), path) != 0) ok = false;
    if (!ok) unlink(temp.c_str());
    return ok;
}
