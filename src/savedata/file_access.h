#pragma once
#include <cstddef>
#include <cstdint>

// File primitives shared by the saved-data files. They exist so that a file the
// player already has is never mistaken for a missing one and never destroyed
// by a failed save.

// True only when nothing exists at the path. A file that exists but cannot be
// read (permissions, a directory, an I/O error) is not missing.
bool fileIsMissing(const char* path);

// Creates the file with the given bytes, failing when anything already exists
// at the path, so a file that appeared in between is never overwritten.
bool createFileExclusively(const char* path, const uint8_t* data, size_t size);

// Replaces the file's whole content: checks that the existing file may be
// written, writes a temporary file beside it, flushes it to disk and renames it
// over the old one. On any failure the old file is left as it was and the
// temporary file is removed.
bool replaceFileContents(const char* path, const uint8_t* data, size_t size);
