// Fuzzes the archive reader. Input: one byte k, then k bytes of the entry name to look up,
// then the archive file itself. The reader opens a path, so the archive goes to a temp file.

#include "render/content_archive.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

std::string archivePath;
std::ostringstream swallowed;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char pattern[] = "/tmp/fuzz-archive-XXXXXX";
    int file = mkstemp(pattern);
    if (file < 0) abort();
    close(file);
    archivePath = pattern;
    // Every miss writes a line; keep the fuzzer's own output readable.
    std::cerr.rdbuf(swallowed.rdbuf());
    atexit([] { std::remove(archivePath.c_str()); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    size_t nameLength = std::min<size_t>(data[0] % 16, size - 1);
    std::string name(reinterpret_cast<const char*>(data + 1), nameLength);
    {
        std::ofstream out(archivePath, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data + 1 + nameLength), static_cast<std::streamsize>(size - 1 - nameLength));
    }
    uint32_t entrySize = 0xFFFFFFFF;
    uint8_t* entry = loadArchiveEntry(archivePath.c_str(), name.c_str(), &entrySize);
    if (entry) {
        // The whole returned array must be readable, and no larger than the file.
        if (entrySize > size) abort();
        volatile uint8_t sum = 0;
        for (uint32_t i = 0; i < entrySize; ++i) sum = static_cast<uint8_t>(sum + entry[i]);
        delete[] entry;
    } else if (entrySize != 0xFFFFFFFF) {
        abort();
    }
    swallowed.str(std::string());
    return 0;
}
