/*
 * Gives tests a private working folder and the means to fill and inspect it. ScratchFolder moves
 * the whole process into a new folder for its lifetime, so relative paths such as content/ resolve
 * there. shaderSources gathers entries from the source tree that writeArchive can pack into one
 * file, and readFile and countLines help to look at the results.
 */
#include "render_fixtures.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "render/archive_format.h"

namespace fs = std::filesystem;

ScratchFolder::ScratchFolder(const std::string& name) {
    previous = fs::current_path().string();
    // The process id keeps test programs that run at the same time out of each other's folders.
    folder = std::string(VORNIK_BINARY_DIR) + "/test_scratch/" + name + "_" + std::to_string(getpid());
    fs::remove_all(folder);
    fs::create_directories(folder + "/content");
    fs::current_path(folder);
}

ScratchFolder::~ScratchFolder() {
    // Leaves the folder before deleting it. The error code overload below keeps a failed delete
    // from throwing out of the destructor.
    fs::current_path(previous);
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

static void putLength(std::string& out, uint32_t value) {
    uint8_t bytes[4];
    writeBigEndian32(bytes, value);
    out.append(reinterpret_cast<char*>(bytes), 4);
}

// Each entry is name length, name, data length, data. An entry "ab" holding "xyz" takes 4 + 2 + 4
// + 3 = 13 bytes.
bool writeArchive(const std::string& path, const ArchiveEntries& entries) {
    std::string body;
    for (const auto& [name, data] : entries) {
        putLength(body, static_cast<uint32_t>(name.size()));
        body += name;
        putLength(body, static_cast<uint32_t>(data.size()));
        body += data;
    }
    // Works in place on the whole body, lengths included. The QPK1 mark is written separately and
    // stays as it is.
    storeArchiveBytes(reinterpret_cast<uint8_t*>(body.data()), body.size());
    std::ofstream out(path, std::ios::binary);
    out << "QPK1" << body;
    // Flushing first makes a failed write, or a file that never opened, show in the result.
    return static_cast<bool>(out.flush());
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

ArchiveEntries shaderSources(const std::vector<std::string>& except) {
    ArchiveEntries entries;
    // The order of directory entries is unspecified, so callers can't count on the order of the
    // result.
    for (const auto& file : fs::directory_iterator(std::string(VORNIK_SOURCE_DIR) + "/assets/shaders")) {
        std::string name = file.path().filename().string();
        std::string ext = file.path().extension().string();
        if (ext != ".vrt" && ext != ".frag") continue;
        if (std::find(except.begin(), except.end(), name) != except.end()) continue;
        entries.emplace_back(name, readFile(file.path().string()));
    }
    return entries;
}

int countLines(const std::string& text, const std::string& line) {
    std::istringstream in(text);
    std::string l;
    int count = 0;
    while (std::getline(in, l)) count += l == line;
    return count;
}
