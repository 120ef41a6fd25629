#pragma once
#include <cstddef>
#include <cstdint>

#include "savedata/input_file.h"

// File primitives shared by the saved-data files. They exist so that a file the
// player already has is never mistaken for a missing one and never destroyed
// by a failed save.

// True only when nothing exists at the path. A file that exists but cannot be
// read (permissions, a directory, an I/O error) is not missing.
bool fileIsMissing(const char* path);

// Creates the file with the given bytes, failing when anything already exists
// at the path, so a file that appeared in between is never overwritten.
bool createFileExclusively(const char* path, const uint8_t* data, size_t size);

// A saved file that the game creates with default bytes when it is missing,
// with the messages that name it.
struct DefaultFile {
    const char* path;
    const uint8_t* bytes;
    size_t size;
    const char* createdMessage;       // standard output
    const char* cannotCreateMessage;  // standard error
    const char* cannotOpenMessage;    // standard error
};

// Creates the file exclusively with its default bytes and writes the matching
// message; true when it was created.
bool createDefaultFile(const DefaultFile& file);

// Opens the file on `in`; when nothing exists at the path it is created first,
// then opened again. Writes the cannot-open message when it ends unopened.
bool openOrCreateFile(InputFile& in, const DefaultFile& file);

// Replaces the file's whole content: checks that the existing file is a
// regular file that may be written, writes a temporary file beside it, flushes
// it to disk and renames it over the old one. On any failure the old file is
// left as it was and the temporary file is removed.
bool replaceFileContents(const char* path, const uint8_t* data, size_t size);

// A save killed midway leaves its temporary file behind; this removes those
// of settings.dat, scores.dat and fps.dat in content/, by their exact name
// pattern, and nothing else.
void removeLeftoverTempFiles();
