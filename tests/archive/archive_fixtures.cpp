/*
 * Builds archives in memory, writes them to disk, and runs the packer as a child process. An
 * archive is four plain head bytes followed by records, and a record is a name length, the name, a
 * data size and the data, with each of those bytes passed through storeArchiveByte. Image entries
 * are built untransformed and handed to storedRecord as data, so the transform is applied exactly
 * once.
 */
#include "archive_fixtures.h"

#include "render/archive_format.h"
#include "render/image_format.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/wait.h>
#include <unistd.h>

Bytes bytesOf(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

Bytes archiveHead() {
    return {'T', 'E', 'S', 'T'};
}

namespace {

void appendStored(Bytes& out, const Bytes& plain) {
    for (uint8_t byte : plain) out.push_back(storeArchiveByte(byte));
}

// The value is laid out big-endian first and transformed afterwards, byte by byte: 5 becomes 0, 0,
// 0, 5 before storing.
void appendStoredLength(Bytes& out, uint32_t value) {
    Bytes bytes(4);
    writeBigEndian32(bytes.data(), value);
    appendStored(out, bytes);
}

}  // namespace

// The name has no terminator; its length alone marks where it ends. A name of 4 bytes with 4 bytes
// of data gives a record of 16 bytes.
Bytes storedRecord(uint32_t nameLength, const std::string& name, uint32_t dataSize, const Bytes& data) {
    Bytes out;
    appendStoredLength(out, nameLength);
    appendStored(out, bytesOf(name));
    appendStoredLength(out, dataSize);
    appendStored(out, data);
    return out;
}

Bytes storedRecord(const std::string& name, const Bytes& data) {
    return storedRecord(static_cast<uint32_t>(name.size()), name, static_cast<uint32_t>(data.size()), data);
}

Bytes joined(const std::vector<Bytes>& parts) {
    Bytes out;
    for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

Bytes imageEntry(uint16_t width, uint16_t height, uint8_t alphaFlag, const Bytes& paletteSize, const Bytes& rest) {
    // The four zeros hold the place of width and height, which are filled in below. The alpha flag
    // is at index 8, so the palette size starts at index 9.
    Bytes out = {'H', 'E', 'A', 'D', 0, 0, 0, 0, alphaFlag};
    writeBigEndian16(&out[imageWidthOffset], width);
    writeBigEndian16(&out[imageHeightOffset], height);
    out.insert(out.end(), paletteSize.begin(), paletteSize.end());
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}

void writeFile(const std::string& path, const Bytes& bytes) {
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    // A bare file name has an empty parent path, and then there is no folder to create.
    if (!folder.empty()) std::filesystem::create_directories(folder);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << path;
}

Bytes readFile(const std::string& path) {
    // A file that cannot be opened yields an empty result and no failure, because the iterator is
    // at its end at once.
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

ScratchFolder::ScratchFolder(bool enter) {
    std::string pattern = (std::filesystem::temp_directory_path() / "vornik-archive-XXXXXX").string();
    if (!mkdtemp(&pattern[0])) ADD_FAILURE() << "mkdtemp failed";
    folder = pattern;
    // previous stays empty unless the folder is entered, and the destructor uses that to decide
    // whether to move back.
    if (enter) {
        previous = std::filesystem::current_path().string();
        std::filesystem::current_path(folder);
    }
}

ScratchFolder::~ScratchFolder() {
    // The error_code overloads report failures without throwing, which a destructor must not do.
    std::error_code ignored;
    if (!previous.empty()) std::filesystem::current_path(previous, ignored);
    std::filesystem::remove_all(folder, ignored);
}

void installImageArchive(const std::vector<Bytes>& records) {
    Bytes archive = archiveHead();
    for (const Bytes& record : records) archive.insert(archive.end(), record.begin(), record.end());
    writeFile("content/images.qpk", archive);
}

ProcessResult runPacker(const std::vector<std::string>& arguments) {
    ProcessResult result;
    std::string errorPath = (std::filesystem::temp_directory_path() / "vornik-packer-stderr-XXXXXX").string();
    // A file takes any amount of error output without a reader, so the child cannot block as it
    // could on a full pipe.
    int errorFile = mkstemp(&errorPath[0]);
    if (errorFile < 0) {
        ADD_FAILURE() << "mkstemp failed";
        return result;
    }
    pid_t child = fork();
    if (child == 0) {
        dup2(errorFile, STDERR_FILENO);
        std::vector<char*> argv;
        std::string program = VORNIK_PACKER_PATH;
        argv.push_back(&program[0]);
        // execv wants pointers to writable characters, so the arguments are copied, and the
        // pointer list must end in null.
        std::vector<std::string> copies = arguments;
        for (std::string& argument : copies) argv.push_back(&argument[0]);
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        // Reached only when execv fails. _exit ends the child without running the exit handlers
        // and stream flushes it inherited from the test process.
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    close(errorFile);
    // A child ended by a signal has no exit code, so the result keeps its initial -1.
    if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    Bytes text = readFile(errorPath);
    result.errorOutput.assign(text.begin(), text.end());
    std::remove(errorPath.c_str());
    return result;
}
