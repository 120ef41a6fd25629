/*
 * Runs the built game as a child process on a private X server and lets tests steer and inspect
 * it. The tools, the server and the game are all started through spawn(); the game's output goes
 * to log files in its GameDir, and the waiting functions poll those files for known text. Input is
 * sent with xdotool, and results come back as exit status, log text, screen captures and saved
 * files. A GameDir must outlive the GameProcess that runs in it, because its destructor deletes
 * the folder with the logs.
 */
#include "game_run.h"
#include "window_close.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace fs = std::filesystem;

namespace {

// Copies this process's environment with the given changes applied. An empty value removes the
// variable: {"DISPLAY", ""} starts the child without one.
std::vector<std::string> environment(const std::map<std::string, std::string>& changes) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        std::string name = entry.substr(0, entry.find('='));
        if (changes.count(name) == 0) env.push_back(entry);
    }
    for (const auto& [name, value] : changes)
        if (!value.empty()) env.push_back(name + "=" + value);
    return env;
}

// Starts a program with its input from /dev/null and its output in the two files, and returns its
// pid or -1. The caller has to reap the child.
pid_t spawn(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
            const char* cwd, const std::string& outPath, const std::string& errPath, int extraFd) {
    std::vector<std::string> envStrings = environment(env);
    // These arrays only point into argv and envStrings, so neither may change before posix_spawnp
    // returns. Both need a null pointer as their last entry.
    std::vector<char*> args, envp;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const auto& e : envStrings) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // File actions run in the order they are added, so the directory changes before the log files
    // are opened.
    if (cwd) posix_spawn_file_actions_addchdir_np(&actions, cwd);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The extra descriptor always arrives as 3, whatever its number here. It must be duplicated
    // before the closing action, which shuts everything above it so that the child keeps no stray
    // pipe ends.
    if (extraFd >= 0) posix_spawn_file_actions_adddup2(&actions, extraFd, 3);
    posix_spawn_file_actions_addclosefrom_np(&actions, extraFd >= 0 ? 4 : 3);
    pid_t pid = -1;
    if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

}  // namespace

// Counts from an arbitrary point and never jumps with the system's time, so only differences
// between two calls mean anything.
double wallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A file that cannot be opened reads as an empty string, the same as an empty one; the parsers
// below reject both by size or header.
std::string readFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// Reads a binary PPM with 8 bits per channel. On failure it returns the Picture as constructed, so
// callers check ok().
Picture readPicture(const std::string& ppmPath) {
    Picture picture;
    const std::string data = readFile(ppmPath);
    int w = 0, h = 0, maxValue = 0, used = 0;
    // %n is not counted in the result, hence 3. It stores where the header's last number ends: for
    // "P6\n1280 1024\n255\n" that is 16, and after one whitespace byte the pixels start at 17.
    if (std::sscanf(data.c_str(), "P6 %d %d %d%n", &w, &h, &maxValue, &used) != 3) return picture;
    if (w <= 0 || h <= 0 || maxValue != 255) return picture;
    const size_t size = static_cast<size_t>(w) * static_cast<size_t>(h) * 3;
    if (data.size() < static_cast<size_t>(used) + 1 + size) return picture;
    picture.width = w;
    picture.height = h;
    picture.bytes = data.substr(static_cast<size_t>(used) + 1, size);
    return picture;
}

// Empty lines are kept, but a final newline adds none: "a\n\nb\n" gives "a", "" and "b".
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    std::istringstream s(text);
    while (std::getline(s, line)) lines.push_back(line);
    return lines;
}

// Waits for the tool to finish and discards its output. It returns the exit code, or -1 if the
// tool could not start or was killed by a signal.
int runTool(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env) {
    pid_t pid = spawn(argv, env, nullptr, "/dev/null", "/dev/null", -1);
    if (pid <= 0) return -1;
    int status = 0;
    // A signal to this process can interrupt the wait, which is then simply repeated.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

XServer::XServer(const std::vector<std::string>& extraArgs, const std::string& screen) {
    int fds[2];
    if (pipe(fds) != 0) return;
    // -displayfd lets the server pick a free display and tell us which. Without
    // -noreset the server resets when its last client leaves (an xdotool press
    // before the game connects), and a game connecting during the reset fails.
    std::vector<std::string> argv = {"Xvfb", "-displayfd", "3", "-screen", "0", screen,
                                     "-nolisten", "tcp", "-noreset"};
    argv.insert(argv.end(), extraArgs.begin(), extraArgs.end());
    pid_ = spawn(argv, {}, nullptr, "/dev/null", "/dev/null", fds[1]);
    // The parent's copy of the write end must go before reading. Otherwise a server that dies
    // without reporting a display would never cause an end of file, and the read would block
    // forever.
    close(fds[1]);
    std::string number;
    char c;
    while (pid_ > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    // Without a number from the server, display_ stays as it was.
    if (!number.empty()) display_ = ":" + number;
}

// SIGTERM lets the server shut down by itself, and the wait keeps it from lingering as a zombie.
XServer::~XServer() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
}

// import chooses the format from the file's extension, so a .ppm path works as well and suits
// readPicture. The depth of 8 gives the maximum value of 255 that readPicture insists on.
bool XServer::capture(const std::string& pngPath) const {
    return runTool({"import", "-display", display_, "-window", "root", "-depth", "8", pngPath}) == 0;
}

// Each test gets its own copy of the game folder, so saved settings and scores cannot pass between
// tests. If the temporary folder cannot be made, path_ stays empty.
GameDir::GameDir() {
    char tmpl[] = "/tmp/vornik-game-XXXXXX";
    if (!mkdtemp(tmpl)) return;
    path_ = tmpl;
    fs::copy(VORNIK_GAME_DIR, path_, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    // What a player's run left in the staged folder must not leak into a test.
    std::error_code ec;
    for (const char* saved : {"content/settings.dat", "content/scores.dat", "content/fps.dat"})
        fs::remove(path_ + "/" + saved, ec);
    // With the error code, a missing screenshots folder yields an empty loop instead of an
    // exception.
    for (const auto& entry : fs::directory_iterator(path_ + "/screenshots", ec))
        if (entry.path().extension() == ".bmp") fs::remove(entry.path(), ec);
}

GameDir::~GameDir() {
    // An empty path means no folder was created, so there is nothing to remove.
    if (path_.empty()) return;
    std::error_code ec;
    fs::remove_all(path_, ec);
}

GameProcess::GameProcess(const GameDir& dir, const std::map<std::string, std::string>& env,
                         const std::vector<std::string>& launcher) {
    outPath_ = dir.file("stdout.log");
    errPath_ = dir.file("stderr.log");
    // Taken before the spawn, so the measured time includes starting the process.
    start_ = wallSeconds();
    // The launcher's words go in front of the game: {"nice"} runs "nice ./vornik". The relative
    // name works because the child starts in the game folder.
    std::vector<std::string> argv = launcher;
    argv.push_back("./vornik");
    pid_ = spawn(argv, env, dir.path().c_str(), outPath_, errPath_, -1);
}

GameProcess::~GameProcess() {
    // Once reaped, the pid may belong to another process, so it must not be signalled again.
    if (pid_ > 0 && !reaped_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &status_, 0);
    }
}

// Asking also reaps: when the game has ended, this stores its status in status_ for wait() and
// sets reaped_, after which waitpid is not called again.
bool GameProcess::running() {
    if (pid_ <= 0 || reaped_) return false;
    pid_t r = waitpid(pid_, &status_, WNOHANG);
    if (r == pid_) reaped_ = true;
    return !reaped_;
}

// The limit counts from the start of the process, not from this call. A game still running by then
// is killed, and its result leaves exited and exitCode at their initial values.
GameResult GameProcess::wait(double limitSeconds) {
    GameResult result;
    while (running() && wallSeconds() - start_ < limitSeconds)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (running()) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &status_, 0);
        reaped_ = true;
    } else if (pid_ > 0) {
        // A game ended by a signal, such as a crash, counts as not exited and gets -1.
        result.exited = WIFEXITED(status_);
        result.exitCode = result.exited ? WEXITSTATUS(status_) : -1;
    }
    result.seconds = wallSeconds() - start_;
    result.out = readFile(outPath_);
    result.err = readFile(errPath_);
    return result;
}

std::string GameProcess::outSoFar() const { return readFile(outPath_); }

// No window is named, so the key goes to whichever window has the focus.
void pressKey(const XServer& x, const std::string& key) {
    runTool({"xdotool", "keydown", key}, {{"DISPLAY", x.display()}});
    // Held for several steps: a loaded machine can run the game's steps far apart.
    usleep(250000);
    runTool({"xdotool", "keyup", key}, {{"DISPLAY", x.display()}});
}

// Escape is repeated because an early press may come while the game is not yet reading keys. The
// loop ends when the game has gone or time is up; wait() then collects the result or kills it.
GameResult quitFromMenu(GameProcess& game, const XServer& x, double limitSeconds) {
    const double end = wallSeconds() + limitSeconds;
    const double closeAfter = wallSeconds() + 10;
    while (game.running() && wallSeconds() < end) {
        pressKey(x, "Escape");
        usleep(300000);
        // A fullscreen window gets no focus without a window manager, so its
        // keys never arrive; it is asked to close instead, as a window manager would.
        if (wallSeconds() > closeAfter) askWindowsToClose(x.display());
    }
    return game.wait(std::max(1.0, end - wallSeconds()));
}

// The awaited text is the last line of the boot log, so its appearance means start-up is over. A
// failed ASSERT returns only from this function; the calling test has to check for the failure if
// it must stop too.
void waitForMenu(GameProcess& game, const XServer& x, const std::string& shot) {
    const double patience = wallSeconds() + 120;
    while (game.running() && wallSeconds() < patience &&
           game.outSoFar().find("Pellam by Orvo Talmik") == std::string::npos)
        usleep(10000);
    ASSERT_NE(game.outSoFar().find("Pellam by Orvo Talmik"), std::string::npos) << game.outSoFar();
    usleep(3000000);  // the menu's first frames and its fade-in, also on a loaded machine
    ASSERT_TRUE(x.capture(shot));
}

// The same wait without test assertions: false means the text never came or the game ended during
// the pause.
bool waitForMenu(GameProcess& game, double limitSeconds) {
    const double patience = wallSeconds() + limitSeconds;
    while (game.running() && wallSeconds() < patience &&
           game.outSoFar().find("Pellam by Orvo Talmik") == std::string::npos)
        usleep(10000);
    // Read once more, since the game may have printed the line and ended between two polls.
    if (game.outSoFar().find("Pellam by Orvo Talmik") == std::string::npos) return false;
    usleep(3000000);  // the menu's first frames and its fade-in, also on a loaded machine
    return game.running();
}

// The key is down somewhat longer than asked, because starting xdotool for the release takes time
// as well.
void holdKey(const XServer& x, const std::string& key, double seconds) {
    runTool({"xdotool", "keydown", key}, {{"DISPLAY", x.display()}});
    usleep(static_cast<useconds_t>(seconds * 1e6));
    runTool({"xdotool", "keyup", key}, {{"DISPLAY", x.display()}});
}

// Clicks wherever the pointer is, so moveMouse comes first. X numbers the left button 1 and the
// right one 3.
void clickMouse(const XServer& x, int button) {
    const std::string b = std::to_string(button);
    runTool({"xdotool", "mousedown", b}, {{"DISPLAY", x.display()}});
    usleep(250000);
    runTool({"xdotool", "mouseup", b}, {{"DISPLAY", x.display()}});
}

// The position is relative to the window: %1 stands for the first window the search finds by name.
void moveMouse(const XServer& x, int px, int py) {
    runTool({"xdotool", "search", "--name", "Vornik", "mousemove", "--window", "%1", std::to_string(px),
             std::to_string(py)},
            {{"DISPLAY", x.display()}});
}

// Checks that a file is a complete 24-bit BMP and returns its size; anything else gives an
// unfilled BmpInfo. The 54 bytes are the 14-byte file header and the 40-byte info header.
BmpInfo readBmpInfo(const std::string& path) {
    BmpInfo info;
    const std::string data = readFile(path);
    if (data.size() < 54 || data[0] != 'B' || data[1] != 'M') return info;
    // BMP numbers are little-endian. Each byte goes through unsigned char first, since a signed
    // char of 0xFF would widen to 0xFFFFFFFF and spoil the others.
    auto u32 = [&](size_t at) {
        return static_cast<uint32_t>(static_cast<unsigned char>(data[at])) |
               static_cast<uint32_t>(static_cast<unsigned char>(data[at + 1])) << 8 |
               static_cast<uint32_t>(static_cast<unsigned char>(data[at + 2])) << 16 |
               static_cast<uint32_t>(static_cast<unsigned char>(data[at + 3])) << 24;
    };
    const uint32_t fileSize = u32(2), offset = u32(10);
    const int32_t width = static_cast<int32_t>(u32(18)), height = static_cast<int32_t>(u32(22));
    const unsigned bits = static_cast<unsigned char>(data[28]) | static_cast<unsigned char>(data[29]) << 8;
    if (bits != 24 || width <= 0 || height <= 0 || fileSize != data.size()) return info;
    // Rows are padded to a multiple of 4 bytes: a width of 5 needs 15 and takes (15 + 3) / 4 * 4 =
    // 16.
    const size_t rowBytes = (static_cast<size_t>(width) * 3 + 3) / 4 * 4;
    if (offset + rowBytes * static_cast<size_t>(height) > data.size()) return info;
    info.width = width;
    info.height = height;
    return info;
}

// Presses F5 until the game's output announces a new screenshot, and returns that file's path in
// the game folder, or an empty string if none appears in time.
std::string takeScreenshot(GameProcess& game, const XServer& x, const GameDir& dir, const std::string& pngCopy) {
    const std::string mark = "Screenshot '";
    // Counts the announcements so far and leaves lastAt at the newest. Comparing with the count
    // before the first press keeps an older screenshot from being taken for the new one.
    auto shotsTaken = [&](size_t* lastAt, std::string* text) {
        *text = game.outSoFar();
        size_t count = 0;
        for (size_t at = text->find(mark); at != std::string::npos; at = text->find(mark, at + 1)) {
            ++count;
            *lastAt = at;
        }
        return count;
    };
    size_t lastAt = 0;
    std::string out;
    const size_t before = shotsTaken(&lastAt, &out);
    const double patience = wallSeconds() + 40;
    // A press during a transition, which reads no keys, is lost: it is pressed again.
    while (game.running() && wallSeconds() < patience) {
        pressKey(x, "F5");
        const double again = wallSeconds() + 4;
        while (game.running() && wallSeconds() < again) {
            if (shotsTaken(&lastAt, &out) > before) {
                const size_t start = lastAt + mark.size();
                const size_t end = out.find('\'', start);
                // The log is read while the game writes it, so the closing quote may still be
                // missing; the next poll looks again.
                if (end != std::string::npos) {
                    const std::string path = dir.file(out.substr(start, end - start));
                    if (!pngCopy.empty()) runTool({"convert", path, pngCopy});
                    return path;
                }
            }
            usleep(20000);
        }
    }
    return "";
}

// The file holds 160 bytes: twenty 4-byte scores for the ordinary game, then twenty for survival.
// Map 3 in survival is at 80 + 4 * 2 = 88. mapNumber must be 1 to 20, and a file of any other size
// reads as a score of 0.
uint32_t storedScore(const GameDir& dir, int mapNumber, bool survival) {
    const std::string data = readFile(dir.file("content/scores.dat"));
    const size_t at = (survival ? 80 : 0) + 4 * static_cast<size_t>(mapNumber - 1);
    if (data.size() != 160) return 0;
    uint32_t value = 0;
    // The scores are stored big-endian, so each byte shifts the earlier ones up.
    for (size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(data[at + i]);
    return value;
}

// Converts to the layout readPicture gives, top row first in red, green, blue, so the same checks
// work on screenshots and captures.
Picture readBmp(const std::string& path) {
    Picture picture;
    const BmpInfo info = readBmpInfo(path);
    if (!info.ok()) return picture;
    const std::string data = readFile(path);
    const size_t offset = static_cast<unsigned char>(data[10]) | static_cast<unsigned char>(data[11]) << 8;
    const size_t rowBytes = (static_cast<size_t>(info.width) * 3 + 3) / 4 * 4;
    picture.width = info.width;
    picture.height = info.height;
    picture.bytes.resize(static_cast<size_t>(info.width) * info.height * 3);
    for (int y = 0; y < info.height; ++y) {
        // Bottom row first, blue green red.
        const char* row = data.data() + offset + rowBytes * static_cast<size_t>(info.height - 1 - y);
        for (int x = 0; x < info.width; ++x) {
            char* p = &picture.bytes[(static_cast<size_t>(y) * info.width + x) * 3];
            p[0] = row[x * 3 + 2];
            p[1] = row[x * 3 + 1];
            p[2] = row[x * 3];
        }
    }
    return picture;
}

// Gives the share of pixels brighter than above. x1 and y1 are exclusive, and the area is cut to
// the picture: x from -5 to 10 covers columns 0 to 9. An area wholly outside gives 0 instead of
// dividing by zero.
double brightShare(const Picture& picture, int x0, int y0, int x1, int y1, int above) {
    size_t bright = 0, all = 0;
    for (int y = std::max(0, y0); y < std::min(y1, picture.height); ++y)
        for (int x = std::max(0, x0); x < std::min(x1, picture.width); ++x) {
            ++all;
            if (picture.value(x, y) > above) ++bright;
        }
    return all == 0 ? 0 : static_cast<double>(bright) / static_cast<double>(all);
}

// Replaces any earlier content, and binary mode writes the text byte for byte.
void writeFile(const std::string& path, const std::string& text) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f << text;
}
