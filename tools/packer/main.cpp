// vornik_packer OUT.qpk FILE...
// A .png becomes the image entry <stem>.tvx; any other file is stored as it is under its
// base name. The archive is written whole to a temporary file and renamed into place, so a
// refused run never leaves a half-written archive behind.

#include "archive_writer.h"
#include "image_encoder.h"
#include "pack_error.h"
#include "png_reader.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

namespace {

std::string baseName(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

std::vector<uint8_t> readRawFile(const std::string& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) throw PackError(path + ": not a readable file");
    std::ifstream file(path, std::ios::binary);
    std::vector<uint8_t> data;
    if (file) data.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    if (!file.is_open() || file.bad()) throw PackError(path + ": not a readable file");
    return data;
}

void addFile(ArchiveWriter& writer, const std::string& path) {
    std::string name = baseName(path);
    try {
        if (endsWith(name, ".png")) {
            PngImage image = readPng(path);
            writer.add(name.substr(0, name.size() - 4) + ".tvx",
                       encodeImageEntry(image.width, image.height, image.pixels.data()));
        } else {
            writer.add(name, readRawFile(path));
        }
    } catch (const PackError& error) {
        std::string message = error.what();
        // Messages from the encoder and the writer do not know the file yet.
        if (message.compare(0, path.size(), path) != 0) message = path + ": " + message;
        throw PackError(message);
    }
}

void writeArchive(const std::string& outPath, const std::vector<uint8_t>& bytes) {
    std::string temporary = outPath + ".part";
    // The build stages archives into a folder that may not exist yet.
    std::filesystem::path folder = std::filesystem::path(outPath).parent_path();
    std::error_code ignored;
    if (!folder.empty()) std::filesystem::create_directories(folder, ignored);
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out) {
            std::remove(temporary.c_str());
            throw PackError(outPath + ": cannot write the archive");
        }
    }
    if (std::rename(temporary.c_str(), outPath.c_str()) != 0) {
        std::remove(temporary.c_str());
        throw PackError(outPath + ": cannot write the archive");
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: vornik_packer OUT.qpk FILE..." << std::endl;
        return 2;
    }
    try {
        ArchiveWriter writer;
        for (int i = 2; i < argc; ++i) addFile(writer, argv[i]);
        writeArchive(argv[1], writer.bytes());
    } catch (const PackError& error) {
        std::cerr << "vornik_packer: " << error.what() << std::endl;
        return 1;
    }
    return 0;
}
