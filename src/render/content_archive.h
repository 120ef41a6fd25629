#pragma once
// Reader of the packed content archives (content/images.qpk, content/shaders.qpk).

#include <cstdint>

// Returns a new[] array with the restored data of the first record named entryName and
// stores its size through size; on failure writes a line to stderr, returns null and leaves
// *size alone. Every call opens and scans the archive anew. A matching record cut off by the
// end of the file yields only the bytes that are there, and *size is that count.
uint8_t* loadArchiveEntry(const char* archivePath, const char* entryName, uint32_t* size);
