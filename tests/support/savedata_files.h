#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A fresh game folder in /tmp with content/ and content/maps/, made the working
// directory for the life of the object, so the relative content/... paths of
// the saved-data files land there and never in the source tree.
class TempGameDir {
public:
    TempGameDir();
    ~TempGameDir();
    TempGameDir(const TempGameDir&) = delete;
    TempGameDir& operator=(const TempGameDir&) = delete;

    const std::string& path() const { return path_; }

private:
    std::string path_;
    std::string previous_;
};

std::vector<uint8_t> readFileBytes(const std::string& path);
bool fileExists(const std::string& path);
void writeFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);
void writeFileText(const std::string& path, const std::string& text);
// Names in a folder, "." and ".." left out.
std::vector<std::string> listFolder(const std::string& path);

// Runs `body` in a child process that cannot override file permissions (root
// drops to nobody), so read-only and unreadable files behave as they do for a
// player. The child's standard streams stay those of the test (captures work).
// Returns true when the body returned true (in time, when `seconds` is above 0:
// the child is then killed after that long).
bool runUnprivileged(const std::function<bool()>& body, double seconds = 0);

// Runs `body` in a child process that may not write files past `bytes` (a full
// disk, as far as the writer can tell: the write fails). The child's standard
// error stream goes to `errorText` through a pipe, which the limit does not
// touch. Returns true when the body returned true.
bool runWithFileSizeLimit(size_t bytes, const std::function<bool()>& body, std::string& errorText);
