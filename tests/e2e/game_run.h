#pragma once
#include <sys/types.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// An X server of our own, so parallel tests never share a screen or focus.
class XServer {
public:
    // extraArgs go to Xvfb (for example {"-extension", "GLX"}).
    explicit XServer(const std::vector<std::string>& extraArgs = {},
                     const std::string& screen = "1280x1024x24");
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;
    bool ok() const { return pid_ > 0 && !display_.empty(); }
    const std::string& display() const { return display_; }
    // Saves a capture of the whole screen, 8 bits a channel, in the format its
    // name ends with (.png, .ppm); false when it failed.
    bool capture(const std::string& path) const;

private:
    pid_t pid_ = -1;
    std::string display_;
};

// A scratch copy of the staged game folder, removed afterwards.
class GameDir {
public:
    GameDir();
    ~GameDir();
    GameDir(const GameDir&) = delete;
    GameDir& operator=(const GameDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& relative) const { return path_ + "/" + relative; }

private:
    std::string path_;
};

struct GameResult {
    bool exited = false;   // false: killed after the time limit
    int exitCode = -1;
    std::string out;
    std::string err;
    double seconds = 0;
};

// Runs ./vornik in dir. env entries replace or add variables; an empty value
// removes the variable. A launcher (for example {"prlimit", "--fsize=1000"})
// runs the game as its last argument.
class GameProcess {
public:
    GameProcess(const GameDir& dir, const std::map<std::string, std::string>& env,
                const std::vector<std::string>& launcher = {});
    ~GameProcess();
    bool running();
    // Waits up to limit seconds, then kills the game.
    GameResult wait(double limitSeconds);
    std::string outSoFar() const;
    pid_t pid() const { return pid_; }

private:
    std::string outPath_, errPath_;
    pid_t pid_ = -1;
    int status_ = 0;
    bool reaped_ = false;
    double start_ = 0;
};

// A screen capture read back from a binary PPM (P6, 8 bits a channel).
struct Picture {
    int width = 0;
    int height = 0;
    std::string bytes;  // RGB rows, top row first
    bool ok() const { return width > 0 && height > 0; }
    // Sum of the three channels at (x, y), y counted from the top.
    int value(int x, int y) const {
        const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes.data()) +
                                 (static_cast<size_t>(y) * width + x) * 3;
        return p[0] + p[1] + p[2];
    }
};
// Not ok() when the file is missing or not a whole P6 picture.
Picture readPicture(const std::string& ppmPath);

std::string readFile(const std::string& path);
std::vector<std::string> splitLines(const std::string& text);
double wallSeconds();
// Runs a program (argv only) and returns its exit code, or -1.
int runTool(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env = {});

// Holds a key on the display for about 100 ms (longer than one 60 Hz poll).
void pressKey(const XServer& x, const std::string& key);

// Waits until the game's menu is up and captures the screen into `shot`.
// Start-up ends by printing the boot log, whose last line is the label line;
// the menu is built right after it. Fails the test when it never comes.
void waitForMenu(GameProcess& game, const XServer& x, const std::string& shot);

// The game waits in its main menu: Esc is held now and then until it has
// quit (or limitSeconds have passed), then the result is collected.
GameResult quitFromMenu(GameProcess& game, const XServer& x, double limitSeconds);

// Waits until start-up has ended (the boot log's last line is out) and the
// menu's first frames are up; false when the game never got there.
bool waitForMenu(GameProcess& game, double limitSeconds = 120);

// Holds a key for the given time: a player's press lasts several steps.
void holdKey(const XServer& x, const std::string& key, double seconds);
// Holds a mouse button (1 left, 3 right) for about 100 ms.
void clickMouse(const XServer& x, int button);
// Moves the pointer to window pixel (x, y) of the game's window.
void moveMouse(const XServer& x, int px, int py);

// The width and height a BMP screenshot's header gives, after checking it is
// a whole 24-bit bottom-up file; not ok() otherwise.
struct BmpInfo {
    int width = 0;
    int height = 0;
    bool ok() const { return width > 0 && height > 0; }
};
BmpInfo readBmpInfo(const std::string& path);

// Presses F5 and waits for the game to report the shot; returns the file's
// path (empty when no shot was reported in time). A PNG copy is left beside
// pngCopy when it is not empty, for looking at.
std::string takeScreenshot(GameProcess& game, const XServer& x, const GameDir& dir, const std::string& pngCopy = "");

// The 160-byte best-score file: the "1 player game" and the survival score of a map.
uint32_t storedScore(const GameDir& dir, int mapNumber, bool survival);

// A BMP screenshot's picture, top row first; not ok() when unreadable.
Picture readBmp(const std::string& path);
// Share (0 to 1) of the pixels in [x0, x1) x [y0, y1) (y from the top) whose
// channels sum above `above`.
double brightShare(const Picture& picture, int x0, int y0, int x1, int y1, int above);
void writeFile(const std::string& path, const std::string& text);
