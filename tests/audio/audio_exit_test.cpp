// The real program's path through the sound system, in a child process:
// every way of ending gives exit code 0, and a stream keeps playing without
// updates, on a real mixer backend as well as on the silent output that
// stands in for a missing device.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "audio_fixtures.h"
#include "ogg_writer.h"

extern char** environ;

namespace {

struct ChildResult {
    int exitCode = -1;  // -1: did not exit normally
    std::string out;
};

// Runs the helper with OpenAL's own settings replaced by the given ones.
ChildResult runHelper(const char* mode, const std::vector<std::string>& openAlSettings) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        if (std::strncmp(*e, "ALSOFT_", 7) != 0) env.push_back(*e);
    }
    env.push_back("ALSOFT_LOGLEVEL=0");
    for (const std::string& s : openAlSettings) env.push_back(s);
    std::vector<char*> envp;
    for (std::string& s : env) envp.push_back(&s[0]);
    envp.push_back(nullptr);

    std::string outPath = fixtures::folder() + "/helper-" + mode + ".out";
    std::string music = fixtures::loopTone(), effect = fixtures::tone();
    std::string helper = AUDIO_EXIT_HELPER;
    char* argv[] = {&helper[0], const_cast<char*>(mode), &music[0], &effect[0], nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    ChildResult result;
    int spawned = posix_spawn(&pid, helper.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return result;
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    std::vector<unsigned char> bytes = readBytes(outPath);
    result.out.assign(bytes.begin(), bytes.end());
    return result;
}

// OpenAL's null backend, and a list of backends that all fail to open,
// which is what a machine without a sound device looks like.
const char* const nullDevice = "ALSOFT_DRIVERS=null";
const char* const noDevice = "ALSOFT_DRIVERS=nosuchbackend";

}  // namespace

TEST(AudioExit, EveryWayOfEndingGivesExitCodeZero) {
    for (const char* device : {nullDevice, noDevice}) {
        for (const char* mode : {"shutdown", "return", "exit"}) {
            ChildResult r = runHelper(mode, {device});
            EXPECT_EQ(r.exitCode, 0) << mode << " " << device;
            EXPECT_EQ(r.out, "FMOD initialized correctly\n") << mode << " " << device;
        }
    }
}

TEST(AudioExit, StreamKeepsPlayingForSecondsWithoutUpdates) {
    // The music loops every 0.2 s; 1.5 s without an update must not starve it.
    for (const char* device : {nullDevice, noDevice}) {
        ChildResult r = runHelper("progress", {device});
        ASSERT_EQ(r.exitCode, 0) << device;
        unsigned long long frames = 0;
        int playing = 0;
        ASSERT_EQ(std::sscanf(r.out.c_str(), "FMOD initialized correctly\nframes %llu playing %d", &frames,
                              &playing),
                  2)
            << r.out;
        EXPECT_EQ(playing, 1) << device;
        EXPECT_GE(frames, framesOf(1.2)) << device;
        EXPECT_LE(frames, framesOf(2.5)) << device;
    }
}

TEST(AudioExit, WaveWriterRecordsWhatTheGamePlays) {
    std::string wave = fixtures::folder() + "/out.wav";
    std::string conf = fixtures::folder() + "/alsoft.conf";
    std::string text =
        "[general]\ndrivers = wave\nsample-type = int16\n[wave]\nfile = " + wave + "\n";
    writeBytes(conf, std::vector<unsigned char>(text.begin(), text.end()));
    ChildResult r = runHelper("shutdown", {"ALSOFT_CONF=" + conf});
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "FMOD initialized correctly\n");

    std::vector<unsigned char> bytes = readBytes(wave);
    ASSERT_GT(bytes.size(), 1000u);
    ASSERT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
    ASSERT_EQ(bytes[34], 16);  // bits per sample
    size_t data = 12;
    while (data + 8 <= bytes.size() && std::string(bytes.begin() + long(data), bytes.begin() + long(data) + 4) != "data") {
        data += 8 + (bytes[data + 4] | bytes[data + 5] << 8 | bytes[data + 6] << 16);
    }
    // Music at 60 and effects at 100 over 0.3 s: far from silence.
    size_t loud = 0;
    for (size_t i = data + 8; i + 1 < bytes.size(); i += 2) {
        int16_t v = int16_t(bytes[i] | bytes[i + 1] << 8);
        if (v > 2000 || v < -2000) ++loud;
    }
    EXPECT_GT(loud, 1000u);
}
