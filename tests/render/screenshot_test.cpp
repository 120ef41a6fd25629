/*
 * Drives the screenshot writer one update at a time and checks the files it leaves on disk. An
 * update with the key newly down grabs the picture, and the following ones name, open and write a
 * bitmap in steps until the writer is idle again. ScreenshotTest paints a known picture and works
 * in a scratch folder, while the tests compare the printed message, the state and the file's
 * bytes. They cover the choice of number, a held key, a second press, failures on the way and a
 * writer destroyed in mid-shot.
 */
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "gl_fixture.h"
#include "platform/window.h"
#include "render/drawing.h"
#include "render/screenshot.h"
#include "render/shown_frame.h"
#include "render_fixtures.h"

namespace fs = std::filesystem;

namespace {

// Reads four bytes, lowest first. The cast to uint8_t comes before widening because char may be
// signed, and a byte of 0xFF would otherwise fill the upper bits with ones.
uint32_t le32(const std::string& bytes, size_t offset) {
    return uint32_t(uint8_t(bytes[offset])) | uint32_t(uint8_t(bytes[offset + 1])) << 8 |
           uint32_t(uint8_t(bytes[offset + 2])) << 16 | uint32_t(uint8_t(bytes[offset + 3])) << 24;
}

uint32_t le16(const std::string& bytes, size_t offset) {
    return uint32_t(uint8_t(bytes[offset])) | uint32_t(uint8_t(bytes[offset + 1])) << 8;
}

// The single byte serves as a mark: a file that still reads "x" has not been overwritten.
void touch(const std::string& path) { std::ofstream(path) << "x"; }

class ScreenshotTest : public GlTest {
protected:
    // Callers must check HasFatalFailure again afterwards, since the return below leaves only this
    // helper and not the test.
    void open(int width, int height, bool withFolder = true) {
        openWindow(width, height);
        if (HasFatalFailure()) return;
        scratch = std::make_unique<ScratchFolder>("screenshot");
        if (withFolder) fs::create_directory("screenshots");
        // A picture with a different colour in every corner.
        glDisable(GL_TEXTURE_2D);
        setOrtho(screenWidth, screenHeight);
        // Comes out as the bytes 51, 102, 153. The top right corner keeps this colour, while the
        // other three get their own, so a flipped or mirrored file is noticed.
        glColor3f(0.2f, 0.4f, 0.6f);
        drawQuad(0, 0, screenWidth, screenHeight);
        glColor3f(1, 0, 0);
        drawQuad(0, 0, 1, 1);  // top left
        glColor3f(0, 1, 0);
        drawQuad(0, screenHeight - 1, 1, 1);  // bottom left
        glColor3f(0, 0, 1);
        drawQuad(screenWidth - 1, screenHeight - 1, 1, 1);  // bottom right
        glColor3f(1, 1, 1);
    }
    // Presses, then runs the steps with the key up; returns what was printed.
    std::string takeShot(Screenshot& shot, int steps = 5) {
        // The press does the first step and the default five updates do the rest, which is just
        // enough to reach Idle.
        testing::internal::CaptureStdout();
        shot.update(true);
        for (int i = 0; i < steps; ++i) shot.update(false);
        return testing::internal::GetCapturedStdout();
    }
    void TearDown() override {
        scratch.reset();
        GlTest::TearDown();
    }
    std::unique_ptr<ScratchFolder> scratch;
};

TEST_F(ScreenshotTest, WritesA24BitBitmapWithPaddedRows) {
    open(1366, 21);  // 3 x 1366 = 4098 bytes a row, padded by 2; an odd height
    if (HasFatalFailure()) return;
    ASSERT_EQ(screenWidth, 1366);
    Screenshot shot;
    testing::internal::CaptureStdout();
    // The state expected after each update, in order: the press itself already grabs the picture,
    // and the sixth update finishes the file.
    const uint8_t states[] = {ScreenshotState::Grabbed, ScreenshotState::Named, ScreenshotState::Opened,
                              ScreenshotState::HeaderWritten, ScreenshotState::HalfWritten, ScreenshotState::Idle};
    for (int i = 0; i < 6; ++i) {
        shot.update(i == 0);
        EXPECT_EQ(shot.state, states[i]) << "step " << i;
        if (i == 4) {
            // Half of 21 rows, rounded down. The last step is left with the other 11.
            EXPECT_EQ(shot.halfRows, 10u);
        }
    }
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "Screenshot 'screenshots/0000.bmp' taken\n");
    EXPECT_EQ(shot.pixels, nullptr);

    const std::string file = readFile("screenshots/0000.bmp");
    // 4100 bytes a row times 21 rows is 86100, and the 54 header bytes make a file of 86154.
    const uint32_t dataSize = (4098 + 2) * 21;
    ASSERT_EQ(file.size(), dataSize + 54);
    EXPECT_EQ(file.substr(0, 2), "BM");
    struct Field {
        size_t offset, size;
        uint32_t value;
    };
    // The file header takes 14 bytes and the info header 40, so the pixels begin at 54. A positive
    // height means that the rows are stored from the bottom up.
    const Field header[] = {{2, 4, dataSize + 54}, {6, 4, 0}, {10, 4, 54}, {14, 4, 40}, {18, 4, 1366},
                            {22, 4, 21},           {26, 2, 1}, {28, 2, 24}, {30, 4, 0},  {34, 4, dataSize},
                            {38, 4, 0},            {42, 4, 0}, {46, 4, 0},  {50, 4, 0}};
    for (const Field& f : header)
        EXPECT_EQ(f.size == 4 ? le32(file, f.offset) : le16(file, f.offset), f.value) << "offset " << f.offset;
    // Bottom row first, blue green red, two zero bytes after each row.
    const size_t row = 4100;
    auto pixel = [&](int x, int rowFromBottom) {
        // The pixel (1365, 0), for instance, starts at 54 + 4095 = 4149, and its three bytes end
        // just before the two of padding.
        size_t at = 54 + rowFromBottom * row + x * 3;
        return std::to_string(uint8_t(file[at])) + "," + std::to_string(uint8_t(file[at + 1])) + "," +
               std::to_string(uint8_t(file[at + 2]));
    };
    EXPECT_EQ(pixel(0, 0), "0,255,0");      // bottom left green
    EXPECT_EQ(pixel(1365, 0), "255,0,0");   // bottom right blue
    EXPECT_EQ(pixel(0, 20), "0,0,255");     // top left red
    EXPECT_EQ(pixel(700, 10), "153,102,51");
    for (int r = 0; r < 21; ++r) {
        EXPECT_EQ(file[54 + r * row + 4098], 0) << r;
        EXPECT_EQ(file[54 + r * row + 4099], 0) << r;
    }
}

TEST_F(ScreenshotTest, SavesTheShownFrameEvenWhenTheSwapDiscardedIt) {
    // 3 x 201 = 603 bytes are padded to 604, so the file has 54 + 604 x 30 = 18174 bytes.
    open(201, 30);  // one padding byte a row
    if (HasFatalFailure()) return;
    const PixelImage shown = readScreen();
    int number = 0;
    for (bool discarded : {false, true}) {
        // Kept as the loop tail keeps a frame shown while F5 is down.
        keepNextShownFrame();
        presentFrame();
        if (discarded) {
            // Overwrites the back buffer in magenta, so a shot taken from it instead of the kept
            // frame would differ in nearly every pixel.
            glClearColor(1, 0, 1, 1);
            glClear(GL_COLOR_BUFFER_BIT);
            glClearColor(0, 0, 0, 1);
        }
        // A new writer in each round finds its number from the files present, so the second round
        // gets 0001.
        Screenshot shot;
        const std::string name = "screenshots/000" + std::to_string(number++) + ".bmp";
        EXPECT_EQ(takeShot(shot), "Screenshot '" + name + "' taken\n");
        const std::string file = readFile(name);
        ASSERT_EQ(file.size(), 54u + (3 * 201 + 1) * 30) << discarded;
        int differing = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 201; ++x) {
                const uint8_t* p = shown.at(x, y);
                const size_t at = 54 + static_cast<size_t>(y) * (3 * 201 + 1) + 3 * x;
                // The file holds blue, green, red and the image red, green, blue, hence the
                // crossed indices. Both count rows from the bottom, so y needs no turning.
                differing += uint8_t(file[at]) != p[2] || uint8_t(file[at + 1]) != p[1] || uint8_t(file[at + 2]) != p[0];
            }
        EXPECT_EQ(differing, 0) << discarded;
        // The back buffer holds the shown frame again for the next reader.
        EXPECT_EQ(readScreen().rgba, shown.rgba) << discarded;
    }
}

TEST_F(ScreenshotTest, TakesTheFirstNumberNoFileHas) {
    open(64, 32);
    if (HasFatalFailure()) return;
    struct Case {
        std::vector<std::string> present;
        std::string expected;
    };
    // The lowest free number wins, even inside a gap: with 0000 and 0002 present the shot becomes
    // 0001, not 0003.
    const Case cases[] = {
        {{}, "0000"},
        {{"0000", "0001", "0002"}, "0003"},
        {{"0000", "0002"}, "0001"},
        {{"0001"}, "0000"},
    };
    for (const Case& c : cases) {
        fs::remove_all("screenshots");
        fs::create_directory("screenshots");
        for (const std::string& n : c.present) touch("screenshots/" + n + ".bmp");
        Screenshot shot;
        EXPECT_EQ(takeShot(shot), "Screenshot 'screenshots/" + c.expected + ".bmp' taken\n");
        for (const std::string& n : c.present) EXPECT_EQ(readFile("screenshots/" + n + ".bmp"), "x") << n;
    }
}

TEST_F(ScreenshotTest, NeverOverwritesAFileItCannotRead) {
    open(64, 32);
    if (HasFatalFailure()) return;
    touch("screenshots/0000.bmp");
    // With no permissions left the file exists but an ordinary user cannot open it, so a test for
    // free numbers that tries to read would take 0000 as unused.
    chmod("screenshots/0000.bmp", 0);
    // A dangling link holds its number too, and is not followed.
    symlink("../elsewhere.bmp", "screenshots/0001.bmp");
    Screenshot shot;
    EXPECT_EQ(takeShot(shot), "Screenshot 'screenshots/0002.bmp' taken\n");
    // Permissions come back first, as the content could not be read otherwise.
    chmod("screenshots/0000.bmp", 0644);
    EXPECT_EQ(readFile("screenshots/0000.bmp"), "x");
    EXPECT_FALSE(fs::exists("elsewhere.bmp"));
}

TEST_F(ScreenshotTest, HoldingTheKeyTakesOneShotAndEachPressAnother) {
    open(64, 32);
    if (HasFatalFailure()) return;
    Screenshot shot;
    testing::internal::CaptureStdout();
    // Twelve updates would be time for two shots of six steps each, yet only the change from up to
    // down counts as a press. The releases in between arm the key again.
    for (int i = 0; i < 12; ++i) shot.update(true);
    for (int i = 0; i < 6; ++i) shot.update(false);
    for (int i = 0; i < 8; ++i) shot.update(true);
    for (int i = 0; i < 6; ++i) shot.update(false);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "Screenshot 'screenshots/0000.bmp' taken\nScreenshot 'screenshots/0001.bmp' taken\n");
    EXPECT_FALSE(fs::exists("screenshots/0002.bmp"));
}

TEST_F(ScreenshotTest, ASecondPressMidShotCompletesTheFirstAtOnce) {
    open(64, 31);
    if (HasFatalFailure()) return;
    Screenshot shot;
    testing::internal::CaptureStdout();
    shot.update(true);
    shot.update(false);
    shot.update(false);
    EXPECT_EQ(shot.state, ScreenshotState::Opened);
    // The press finds a shot in state Opened, with nothing of its rows written. That file is
    // completed within this one update before the new picture is grabbed, so the state is Grabbed
    // again and no shot is lost.
    shot.update(true);  // three steps after the first press
    EXPECT_EQ(shot.state, ScreenshotState::Grabbed);
    // 3 x 64 = 192 is a multiple of 4, so the rows have no padding: 192 x 31 + 54 = 6006 bytes.
    EXPECT_EQ(readFile("screenshots/0000.bmp").size(), (3u * 64) * 31 + 54);
    for (int i = 0; i < 5; ++i) shot.update(false);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Screenshot 'screenshots/0000.bmp' taken\nScreenshot 'screenshots/0001.bmp' taken\n");
    EXPECT_EQ(readFile("screenshots/0001.bmp").size(), (3u * 64) * 31 + 54);
}

TEST_F(ScreenshotTest, WithoutTheFolderNothingIsLeftBehind) {
    open(64, 32, false);
    if (HasFatalFailure()) return;
    Screenshot shot;
    // The second press shows that a failed shot leaves the writer ready: it is idle, its pixels
    // are released, and the same message comes again.
    for (int press = 0; press < 2; ++press) {
        EXPECT_EQ(takeShot(shot), "Couldn't make a file for a screenshot!\n");
        EXPECT_EQ(shot.state, ScreenshotState::Idle);
        EXPECT_EQ(shot.pixels, nullptr);
    }
    EXPECT_FALSE(fs::exists("screenshots"));
}

TEST_F(ScreenshotTest, EveryNumberTakenIsReported) {
    open(64, 32);
    if (HasFatalFailure()) return;
    char name[32];
    // Fills all 10000 four-digit names with empty files. The writer must then give up with its own
    // message and not go on to a fifth digit.
    for (int n = 0; n <= 9999; ++n) {
        std::snprintf(name, sizeof name, "screenshots/%.4i.bmp", n);
        std::ofstream{name};
    }
    Screenshot shot;
    EXPECT_EQ(takeShot(shot), "Couldn't take a screenshot!\n");
    EXPECT_EQ(shot.state, ScreenshotState::Idle);
    EXPECT_FALSE(fs::exists("screenshots/10000.bmp"));
}

TEST_F(ScreenshotTest, AFailedWriteIsReportedAndThePartialFileRemoved) {
    open(200, 100);
    if (HasFatalFailure()) return;
    Screenshot shot;
    // Files may grow to 1000 bytes only: the rows cannot be written.
    struct sigaction ignore = {}, previous = {};
    // Going over the file size limit raises SIGXFSZ, which by default ends the process. When it is
    // ignored, the write fails with an error that the writer can report.
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &previous);
    rlimit saved = {};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    // The whole file would need 600 x 100 + 54 = 60054 bytes. Only the soft limit is lowered, so
    // the process may raise it again itself.
    small.rlim_cur = 1000;
    setrlimit(RLIMIT_FSIZE, &small);
    testing::internal::CaptureStdout();
    shot.update(true);
    for (int i = 0; i < 5; ++i) shot.update(false);
    const std::string out = testing::internal::GetCapturedStdout();
    // The limit is lifted before the signal's old action returns, so no write in between can end
    // the test run.
    setrlimit(RLIMIT_FSIZE, &saved);
    sigaction(SIGXFSZ, &previous, nullptr);
    EXPECT_EQ(out, "Couldn't make a file for a screenshot!\n");
    EXPECT_FALSE(fs::exists("screenshots/0000.bmp"));
    // The next shot, with room again, is written under the freed number.
    EXPECT_EQ(takeShot(shot), "Screenshot 'screenshots/0000.bmp' taken\n");
}

TEST_F(ScreenshotTest, AShotInProgressIsCompletedWhenTheWriterEnds) {
    open(64, 32);
    if (HasFatalFailure()) return;
    testing::internal::CaptureStdout();
    {
        // The inner block ends the writer's life after two updates, with the shot named but no
        // file opened yet. Its destructor has to do all the remaining steps, and the message is
        // printed there.
        Screenshot shot;
        shot.update(true);
        shot.update(false);
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Screenshot 'screenshots/0000.bmp' taken\n");
    EXPECT_EQ(readFile("screenshots/0000.bmp").size(), 3u * 64 * 32 + 54);
}

}  // namespace
