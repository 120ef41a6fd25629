#include "render/content_archive.h"

#include "render/archive_format.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>

namespace {

// Reads the archive's records with the transform undone. Every read is checked against the
// bytes the file still holds (measured once at open), so hostile lengths can neither make
// us read past the end nor allocate more than the file could fill. A failed read is
// sticky: nothing after it is read.
class RecordReader {
public:
    explicit RecordReader(std::ifstream& file) : file(file) {
        file.seekg(0, std::ios::end);
        std::streamoff fileSize = file.tellg();
        if (fileSize > static_cast<std::streamoff>(archiveHeadSize)) {
            remaining = static_cast<size_t>(fileSize) - archiveHeadSize;
        }
        file.seekg(static_cast<std::streamoff>(archiveHeadSize), std::ios::beg);
    }

    size_t bytesLeft() const { return remaining; }

    bool readLength(uint32_t* value) {
        uint8_t bytes[archiveLengthSize];
        if (!readBytes(bytes, sizeof bytes)) return false;
        *value = readBigEndian32(bytes);
        return true;
    }

    bool readBytes(uint8_t* out, size_t count) {
        if (count > remaining) {
            remaining = 0;
            return false;
        }
        file.read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(count));
        if (static_cast<size_t>(file.gcount()) != count) {
            // The file shrank under us.
            remaining = 0;
            return false;
        }
        remaining -= count;
        restoreArchiveBytes(out, count);
        return true;
    }

    // A skip never moves past the end of the file; what lies beyond is simply not there.
    void skip(uint32_t count) {
        size_t step = std::min<size_t>(count, remaining);
        file.seekg(static_cast<std::streamoff>(step), std::ios::cur);
        remaining -= step;
    }

private:
    std::ifstream& file;
    size_t remaining = 0;
};

}  // namespace

uint8_t* loadArchiveEntry(const char* archivePath, const char* entryName, uint32_t* size) {
    std::ifstream file(archivePath, std::ios::in | std::ios::binary);
    if (!file.is_open()) {
        std::cerr << "Couldn't open " << archivePath << std::endl;
        return nullptr;
    }
    RecordReader reader(file);

    for (;;) {
        uint32_t nameLength = 0;
        if (!reader.readLength(&nameLength) || nameLength > reader.bytesLeft()) break;
        std::unique_ptr<char[]> name(new char[size_t(nameLength) + 1]);
        if (!reader.readBytes(reinterpret_cast<uint8_t*>(name.get()), nameLength)) break;
        name[nameLength] = '\0';
        bool matches = std::strcmp(entryName, name.get()) == 0;
        name.reset();

        uint32_t dataSize = 0;
        if (!reader.readLength(&dataSize)) break;
        if (!matches) {
            reader.skip(dataSize);
            continue;
        }

        // A matching record cut off by the end of the file yields the bytes that are there,
        // and the size stored is that count, so callers never see bytes the file lacks.
        uint32_t available = static_cast<uint32_t>(std::min<size_t>(dataSize, reader.bytesLeft()));
        uint8_t* data = new uint8_t[available];
        if (!reader.readBytes(data, available)) {
            delete[] data;
            break;
        }
        *size = available;
        return data;
    }

    std::cerr << "Couldn't find " << entryName << " from " << archivePath << std::endl;
    return nullptr;
}
