#pragma once
#include <string>
#include <utility>
#include <vector>

// A scratch folder under the build tree that the test works in, with an
// empty content/ folder; the previous working directory comes back at the end.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& name);
    ~ScratchFolder();
    const std::string& path() const { return folder; }

private:
    std::string folder;
    std::string previous;
};

using ArchiveEntries = std::vector<std::pair<std::string, std::string>>;

// Writes an archive the way the packer does.
bool writeArchive(const std::string& path, const ArchiveEntries& entries);
// Every file of assets/shaders/ as an entry, except the names given.
ArchiveEntries shaderSources(const std::vector<std::string>& except = {});

std::string readFile(const std::string& path);
// Number of lines of the text equal to line.
int countLines(const std::string& text, const std::string& line);
