// Plays the scripted matches without a window in a scratch game folder and prints what each
// gave and the saved files' digests. Two runs, or two builds, that print the same have played
// the same.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/window.h"
#include "replay_script.h"

int main(int argc, char** argv) {
    uint32_t seed = 1;
    if (argc == 3 && std::strcmp(argv[1], "--seed") == 0) {
        seed = static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 10));
    } else if (argc != 1) {
        std::printf("usage: vornik_match_replay [--seed S]   (default seed 1)\n");
        return 2;
    }

    // A fresh game folder: no bests, default settings, our own maps.
    char folder[] = "/tmp/vornik-replay-XXXXXX";
    if (!mkdtemp(folder)) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string content = std::string(folder) + "/content";
    std::error_code error;
    std::filesystem::create_directories(content + "/maps", error);
    // The boards load their images even without a window; they change nothing in play.
    std::filesystem::create_symlink(VORNIK_GAME_DIR "/content/images.qpk", content + "/images.qpk", error);
    if (chdir(folder) != 0) {
        std::fprintf(stderr, "Couldn't enter the game folder %s\n", folder);
        return 1;
    }
    // The layout of a 1000 x 600 window, for the mouse board's hit boxes.
    setScreenSize(1000, 600);

    const std::string report = replayReport(seed);
    std::fputs(report.c_str(), stdout);

    if (chdir("/") == 0) std::filesystem::remove_all(folder, error);
    return 0;
}
