#pragma once
// Builds a .qpk archive: the head, then one record per entry, every byte after the head
// through the shared store transform.

#include <cstdint>
#include <set>
#include <string>
#include <vector>

class ArchiveWriter {
public:
    // Throws PackError on a duplicate name (the reader would only ever find the first) and
    // on a name or data too large for the u32 length fields.
    void add(const std::string& name, const std::vector<uint8_t>& data);
    const std::vector<uint8_t>& bytes() const { return archive; }

private:
    std::vector<uint8_t> archive{'Q', 'P', 'K', '1'};
    std::set<std::string> names;
};
