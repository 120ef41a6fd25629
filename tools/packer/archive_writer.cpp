/*
 * Appends entries to an in-memory archive as name length, name, data length and data, with each of
 * these bytes passed through storeArchiveByte.
 */
#include "archive_writer.h"

#include "pack_error.h"
#include "render/archive_format.h"

#include <limits>

namespace {

void appendStoredLength(std::vector<uint8_t>& out, size_t value) {
    uint8_t bytes[archiveLengthSize];
    writeBigEndian32(bytes, static_cast<uint32_t>(value));
    for (uint8_t byte : bytes) out.push_back(storeArchiveByte(byte));
}

}  // namespace

void ArchiveWriter::add(const std::string& name, const std::vector<uint8_t>& data) {
    constexpr size_t maxLength = std::numeric_limits<uint32_t>::max();
    if (name.empty()) throw PackError("an entry needs a name");
    if (name.size() > maxLength) throw PackError("entry name too long: " + name.substr(0, 64) + "...");
    if (data.size() > maxLength) throw PackError("entry " + name + " is too large (" + std::to_string(data.size()) + " bytes)");
    // Every check comes before the first append, so a refused entry leaves the archive bytes as
    // they were. This insert both tests and records the name, so a name refused for size is not
    // recorded.
    if (!names.insert(name).second) throw PackError("duplicate entry name " + name);

    appendStoredLength(archive, name.size());
    for (char c : name) archive.push_back(storeArchiveByte(static_cast<uint8_t>(c)));
    appendStoredLength(archive, data.size());
    for (uint8_t byte : data) archive.push_back(storeArchiveByte(byte));
}
