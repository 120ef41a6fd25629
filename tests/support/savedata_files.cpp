/*
 * Gives saved-data tests a scratch game folder, small file helpers and ways to run a check under
 * operating-system limits. TempGameDir moves the whole process into its folder, so relative paths
 * written by a test resolve there until the destructor moves back. The two run functions share
 * runInChild, which forks, applies the restriction in the child and reduces the child's exit to a
 * bool. What a body changes in memory stays in the child; its result, its files and its output are
 * what reach the test.
 */
#include "savedata_files.h"

#include <chrono>
#include <dirent.h>
#include <fstream>
#include <grp.h>
#include <iostream>
#include <stdexcept>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

TempGameDir::TempGameDir() {
    // mkdtemp overwrites the six X characters in place, so this has to be a writable array.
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
    // Leave the folder before deleting it, or the process would keep a working directory that no
    // longer exists.
    std::filesystem::current_path(previous_, error);
    // Restore permissions a test took away so the folder can be removed.
    for (auto& entry : std::filesystem::recursive_directory_iterator(path_, error)) {
        chmod(entry.path().c_str(), 0777);
    }
    std::filesystem::remove_all(path_, error);
}

std::vector<uint8_t> readFileBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    // A file that cannot be opened gives an empty vector, the same as an empty file.
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

bool fileExists(const std::string& path) {
    struct stat info;
    // lstat does not follow links, so a dangling symbolic link still counts as existing.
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

// Without a time limit (seconds <= 0) the child may take as long as it needs.
static bool runInChild(const std::function<bool()>& prepare, const std::function<bool()>& body,
                       double seconds = 0) {
    std::cout.flush();
    std::cerr.flush();
    pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        // Exit code 2 marks a restriction that could not be set up; the parent reports it as
        // false, just like a failed body.
        if (!prepare()) _exit(2);
        bool ok = body();
        std::cout.flush();
        std::cerr.flush();
        // _exit skips exit handlers and stream flushing, hence the two flushes just before it.
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    if (seconds > 0) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        pid_t done = 0;
        while ((done = waitpid(child, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (done == 0) {
            kill(child, SIGKILL);
            // Collect the killed child too, or it would stay behind as a zombie.
            waitpid(child, &status, 0);
            return false;
        }
        if (done != child) return false;
    } else if (waitpid(child, &status, 0) != child) {
        return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool runUnprivileged(const std::function<bool()>& body, double seconds) {
    return runInChild(
        [] {
            // The order matters: once setuid has given up root, the groups can no longer be
            // changed.
            return geteuid() != 0 ||
                   (setgroups(0, nullptr) == 0 && setgid(65534) == 0 && setuid(65534) == 0);
        },
        body, seconds);
}

bool runWithFileSizeLimit(size_t bytes, const std::function<bool()>& body, std::string& errorText) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return false;
    bool ok = runInChild(
        [bytes, &pipeEnds] {
            close(pipeEnds[0]);
            if (dup2(pipeEnds[1], 2) < 0) return false;
            close(pipeEnds[1]);
            // Without this the kernel ends the process instead of failing the write.
            std::signal(SIGXFSZ, SIG_IGN);
            struct rlimit limit;
            limit.rlim_cur = limit.rlim_max = bytes;
            return setrlimit(RLIMIT_FSIZE, &limit) == 0;
        },
        body);
    // The child has ended, so its few lines wait in the pipe.
    close(pipeEnds[1]);
    errorText.clear();
    char buffer[256];
    // read returns 0 at the end only because the parent's own write end is closed; left open, this
    // loop would block forever.
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof(buffer))) > 0;) errorText.append(buffer, size_t(n));
    close(pipeEnds[0]);
    return ok;
}
