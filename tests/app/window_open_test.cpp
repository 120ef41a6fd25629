/*
 * Opens real windows on the test display and checks them through GLFW queries, GL reads and the
 * text printed to std::cout. SetUp enters a scratch directory, starts GLFW and reads the display
 * modes before it redirects std::cout, so a test's text begins with what its own calls print. The
 * tests share globals such as the window handle, the screen size and the texture names with the
 * code they call, which is why TearDown destroys the window, clears its handle and leaves the
 * directory before deleting it.
 */
#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <thread>

#include "app/display_change.h"
#include "game/control_button.h"
#include "platform/window.h"
#include "render/sand.h"
#include "render/screen_capture.h"
#include "render/shader_programs.h"
#include "render/text.h"
#include "savedata/settings.h"

namespace {

namespace fs = std::filesystem;

// A scratch working directory with a content/ folder for the settings file.
class WindowOpen : public ::testing::Test {
protected:
    // mkdtemp writes the final name over the X characters, so the template has to be a writable
    // array and not a string literal.
    void SetUp() override {
        char tmpl[] = "/tmp/vornik-window-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        fs::create_directory(dir / "content");
        for (const char* archive : {"images.qpk", "shaders.qpk"}) {
            fs::path staged = fs::path(VORNIK_GAME_DIR) / "content" / archive;
            if (fs::exists(staged)) fs::copy_file(staged, dir / "content" / archive);
        }
        old = fs::current_path();
        fs::current_path(dir);
        bool initialised = false;
        // Up to 50 tries with 100 ms between them, so a display that is slow to answer gets about
        // five seconds before the test fails.
        for (int attempt = 0; attempt < 50 && !initialised; ++attempt) {
            initialised = glfwInit() == GLFW_TRUE;
            if (!initialised) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        ASSERT_TRUE(initialised);
        readDisplayModes();
        // The old buffer is kept because std::cout outlives this fixture, and out is destroyed
        // with it.
        oldOut = std::cout.rdbuf(out.rdbuf());
    }
    void TearDown() override {
        std::cout.rdbuf(oldOut);
        setContextSteps(nullptr, nullptr);
        if (window) glfwDestroyWindow(window);
        // glfwTerminate invalidates any remaining handle, so the global must not carry one into
        // the next test.
        window = nullptr;
        glfwTerminate();
        fs::current_path(old);
        fs::remove_all(dir);
    }
    fs::path dir, old;
    std::stringstream out;
    std::streambuf* oldOut = nullptr;
};

// Stops just before the multisampling value, so the comparison holds for whatever sample count the
// context reports.
const char* const contextLines =
    "Couldn't get hardware acceleration!\nColor bits: 32 / 32\nStencil bits: 8 / 8\nMultisampling: ";

TEST_F(WindowOpen, AutoWindowedIsPlacedAndReported) {
    // The ctest display is 1280 x 1024: one mode, the desktop.
    ASSERT_EQ(desktopWidth, 1280);
    ASSERT_EQ(desktopHeight, 1024);
    ASSERT_EQ(resolutions.size(), 1u);
    openWindow(false, getResolution(), isFullscreen());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(screenWidth, 1000);
    EXPECT_EQ(screenHeight, 600);
    // Both sides round up to a power of two: 1000 and 600 each give 1024.
    EXPECT_EQ(captureTextureWidth, 1024);
    EXPECT_EQ(captureTextureHeight, 1024);
    int x = 0, y = 0;
    glfwGetWindowPos(window, &x, &y);
    // Half the spare width and a quarter of the spare height: (1280 - 1000) / 2 = 140 and (1024 -
    // 600) / 4 = 106.
    EXPECT_EQ(x, 140);
    EXPECT_EQ(y, 106);
    EXPECT_FALSE(glfwGetWindowAttrib(window, GLFW_RESIZABLE));
    EXPECT_EQ(glfwGetInputMode(window, GLFW_CURSOR), GLFW_CURSOR_NORMAL);
    EXPECT_NE(out.str().find(contextLines), std::string::npos) << out.str();
    EXPECT_TRUE(windowOpened());

    // The stencil starts cleared.
    std::vector<GLubyte> stencil(1000 * 600, 1);
    // The buffer is filled with ones beforehand, so a read that wrote nothing cannot pass for a
    // cleared stencil.
    glReadPixels(0, 0, 1000, 600, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, stencil.data());
    EXPECT_EQ(std::count(stencil.begin(), stencil.end(), 0), 1000 * 600);

    // A close only flags the window; the game sees it as gone.
    glfwSetWindowShouldClose(window, GLFW_TRUE);
    EXPECT_FALSE(windowOpened());
    EXPECT_FALSE(windowActive());
}

TEST_F(WindowOpen, ReopenReplacesWindowAndReportsAgain) {
    openWindow(false, getResolution(), isFullscreen());
    // Drops the first window's report, so the check at position 0 below sees the second opening
    // alone.
    out.str("");
    setResolution(1280, 1024);
    openWindow(true, getResolution(), isFullscreen());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(screenWidth, 1280);
    EXPECT_EQ(screenHeight, 1024);
    EXPECT_EQ(captureTextureWidth, 2048);
    EXPECT_EQ(captureTextureHeight, 1024);
    const std::string text = out.str();
    EXPECT_EQ(text.rfind(std::string("Reopening a window\n") + contextLines, 0), 0u) << text;
}

TEST_F(WindowOpen, RebuildMakesEveryResourceAgainInTheNewContext) {
    openWindow(false, getResolution(), isFullscreen());
    // GLEW needs a current context, so this follows openWindow, and it loads the GL entry points
    // that the resource calls after it may use.
    glewInit();
    initBasicShader();
    loadShaders(nullptr);
    loadFont();
    ControlButton::loadTexture();
    generateTextures(nullptr);
    createScreenCopyTexture();
    out.str("");

    setResolution(1280, 1024);
    installWindowRebuild();
    reopenWindow(getResolution(), isFullscreen());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(screenWidth, 1280);
    const std::string text = out.str();
    const std::string head = std::string("Reopening a window\n") + contextLines;
    ASSERT_EQ(text.rfind(head, 0), 0u) << text;
    // After the four context lines: an empty line, then the shader logs.
    std::vector<std::string> lines;
    std::istringstream s(text);
    for (std::string l; std::getline(s, l);) lines.push_back(l);
    // Indexes 0 to 4 are the reopening line and the four context lines, so 5 is the empty line and
    // 6 the first log. The assertion guards both lookups.
    ASSERT_GT(lines.size(), 6u);
    EXPECT_EQ(lines[5], "");
    EXPECT_EQ(lines[6].rfind("Log for ", 0), 0u) << lines[6];
    // The rebuild is silent: no boot log.
    EXPECT_EQ(text.find("Loading shaders"), std::string::npos);

    // glIsTexture asks the current context, so a name merely left over in the variable does not
    // count unless this context has such a texture too.
    EXPECT_TRUE(glIsTexture(fontTexture));
    EXPECT_TRUE(glIsTexture(buttonTexture));
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    EXPECT_NE(program, 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // Textures can be deleted only while their context is current, so this happens before TearDown
    // destroys the window.
    deleteScreenTextures();
    freeSandTextures();
    ControlButton::deleteTexture();
    unloadFont();
}

}  // namespace
