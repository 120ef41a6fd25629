#include "savedata/file_access.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <iostream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A temporary file is named after its target: "<target>.save-" and six
// characters that mkostemp picks. Nothing else is ever taken for one.
const char tempMarker[] = ".save-";
const char tempPlaceholder[] = "XXXXXX";

bool writeAll(int fd, const uint8_t* data, size_t size) {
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

// The characters mkostemp puts in place of the placeholder.
bool isTempNameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool isTempNameOf(const char* name, const char* target) {
    const size_t targetLength = std::strlen(target);
    const size_t markerLength = sizeof(tempMarker) - 1;
    const size_t placeholderLength = sizeof(tempPlaceholder) - 1;
    if (std::strlen(name) != targetLength + markerLength + placeholderLength) return false;
    if (std::strncmp(name, target, targetLength) != 0) return false;
    if (std::strncmp(name + targetLength, tempMarker, markerLength) != 0) return false;
    for (size_t i = targetLength + markerLength; name[i] != '\0'; ++i) {
        if (!isTempNameCharacter(name[i])) return false;
    }
    return true;
}

}  // namespace

bool fileIsMissing(const char* path) {
    struct stat info;
    return lstat(path, &info) != 0 && errno == ENOENT;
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

bool createDefaultFile(const DefaultFile& file) {
    if (!createFileExclusively(file.path, file.bytes, file.size)) {
        std::cerr << file.cannotCreateMessage << std::endl;
        return false;
    }
    std::cout << file.createdMessage << std::endl;
    return true;
}

bool openOrCreateFile(InputFile& in, const DefaultFile& file) {
    if (in.open(file.path)) return true;
    // Only a file that does not exist gets the defaults: an unreadable one
    // still holds what the player saved.
    if (fileIsMissing(file.path)) {
        createDefaultFile(file);
        if (in.open(file.path)) return true;
    }
    std::cerr << file.cannotOpenMessage << std::endl;
    return false;
}

bool replaceFileContents(const char* path, const uint8_t* data, size_t size) {
    struct stat info;
    mode_t mode = 0;
    if (stat(path, &info) == 0) {
        // Nothing at the path is ever opened for writing, and only a regular
        // file is replaced: a link to a device stays untouched.
        if (!S_ISREG(info.st_mode)) return false;
        // A read-only file has to keep its content, although the rename
        // below would get past its permissions.
        if (faccessat(AT_FDCWD, path, W_OK, AT_EACCESS) != 0) return false;
        mode = info.st_mode & 07777;
    } else {
        mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }

    std::string temp = std::string(path) + tempMarker + tempPlaceholder;
    int fd = mkostemp(&temp[0], O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = fchmod(fd, mode) == 0 && writeAll(fd, data, size) && fsync(fd) == 0;
    if (close(fd) != 0) ok = false;
    if (ok && rename(temp.c_str(), path) != 0) ok = false;
    if (!ok) unlink(temp.c_str());
    return ok;
}

void removeLeftoverTempFiles() {
    static const char* const targets[] = {"settings.dat", "scores.dat", "fps.dat"};
    DIR* folder = opendir("content");
    if (!folder) return;
    const int folderFd = dirfd(folder);
    while (const dirent* entry = readdir(folder)) {
        bool ours = false;
        for (const char* target : targets) ours = ours || isTempNameOf(entry->d_name, target);
        // Only a plain file: a link or a folder of that name is not one of ours.
        struct stat info;
        if (ours && fstatat(folderFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(info.st_mode)) {
            unlinkat(folderFd, entry->d_name, 0);
        }
    }
    closedir(folder);
}
