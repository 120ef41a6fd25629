#include "savedata_files.h"

#include <dirent.h>
#include <fstream>
#include <grp.h>
#include <iostream>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

TempGameDir::TempGameDir() {
    char buffer[] = "/tmp/vornik-savedata-XXXXXX";
    if (!mkdtemp(buffer)) throw std::runtime_error("mkdtemp failed");
    path_ = buffer;
    // Open to everyone so an unprivileged child can reach its files.
    chmod(path_.c_str(), 0777);
    std::filesystem::create_directories(path_ + "/content/maps");
    chmod((path_ + "/content").c_str(), 0777);
    chmod((path_ + "/content/maps").c_str(), 0777);
    previous_ = std::filesystem::current_path().string();
    std::filesystem::current_path(path_);
}

TempGameDir::~TempGameDir() {
    std::error_code error;
    std::filesystem::current_path(previous_, error);
    // Restore permissions a test took away so the folder can be removed.
    for (auto& entry : std::filesystem::recursive_directory_iterator(path_, error)) {
        chmod(entry.path().c_str(), 0777);
    }
    std::filesystem::remove_all(path_, error);
}

std::vector<uint8_t> readFileBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

bool fileExists(const std::string& path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

void writeFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void writeFileText(const std::string& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
}

std::vector<std::string> listFolder(const std::string& path) {
    std::vector<std::string> names;
    for (auto& entry : std::filesystem::directory_iterator(path)) {
        names.push_back(entry.path().filename().string());
    }
    return names;
}

bool runUnprivileged(const std::function<bool()>& body) {
    std::cout.flush();
    std::cerr.flush();
    pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        if (geteuid() == 0) {
            if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
        }
        bool ok = body();
        std::cout.flush();
        std::cerr.flush();
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
