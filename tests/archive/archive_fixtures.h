#pragma once
// Small builders for hand-made archives and image entries, and a scratch folder to run in.

#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

Bytes bytesOf(const std::string& text);

// The four head bytes every archive starts with.
Bytes archiveHead();
// One record written field by field through the store transform, with lengths given
// explicitly so a test can make them lie.
Bytes storedRecord(uint32_t nameLength, const std::string& name, uint32_t dataSize, const Bytes& data);
// An honest record.
Bytes storedRecord(const std::string& name, const Bytes& data);
Bytes joined(const std::vector<Bytes>& parts);

// An image entry: head, width, height, alpha flag, palette size, then the rest as given
// (palette colours and runs, already in 255-run form where needed).
Bytes imageEntry(uint16_t width, uint16_t height, uint8_t alphaFlag, const Bytes& paletteSize, const Bytes& rest);

void writeFile(const std::string& path, const Bytes& bytes);
Bytes readFile(const std::string& path);

// A fresh temporary folder, removed with everything in it when the object goes. With
// enter set, the working directory moves into it for the object's lifetime, because the
// image loader reads content/images.qpk relative to the working directory.
class ScratchFolder {
public:
    explicit ScratchFolder(bool enter = false);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::string& path() const { return folder; }
    std::string file(const std::string& name) const { return folder + "/" + name; }

private:
    std::string folder;
    std::string previous;
};

// Puts an archive holding the given records at content/images.qpk of the working directory.
void installImageArchive(const std::vector<Bytes>& records);

struct ProcessResult {
    int exitCode = -1;
    std::string errorOutput;
};
// Runs the packer binary with the given arguments.
ProcessResult runPacker(const std::vector<std::string>& arguments);
