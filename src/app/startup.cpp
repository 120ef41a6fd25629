#include "app/startup.h"

#include <GL/glew.h>

#include <csignal>
#include <cstdlib>
#include <ctime>
#include <iostream>

#include "app/display_change.h"
#include "audio/sound.h"
#include "audio/sound_system.h"
#include "core/frame_timer.h"
#include "core/random.h"
#include "frontend/boot_screen.h"
#include "game/control_button.h"
#include "platform/url_opener.h"
#include "platform/window.h"
#include "render/drawing.h"
#include "render/fps_overlay.h"
#include "render/loop_tail.h"
#include "render/sand.h"
#include "render/screen_capture.h"
#include "render/shader_programs.h"
#include "render/text.h"
#include "savedata/file_access.h"
#include "savedata/fps_switch.h"
#include "savedata/settings.h"

namespace {

// Without OpenGL 2.0 the game says goodbye and ends; nothing but the font and
// the window library is released.
[[noreturn]] void showNoOpenGl2Screen() {
    std::cout << "OpenGL 2.0 not supported" << std::endl;
    glEnable(GL_BLEND);
    glEnable(GL_TEXTURE_2D);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(1, 1, 1, 1);
    glOrtho(0, 1, 1, 0, -1, 1);

    loadFont();
    drawText("OpenGL 2.0 is not supported!", 0.5f, 0.3f, 0.05f, TextAlign::Centre);
    drawText("OpenGL 2.0 is required to play this game.", 0.5f, 0.45f, 0.05f, TextAlign::Centre);

    // The bar fills along the bottom edge in ten seconds, each strip more
    // opaque than the last. Nothing is cleared.
    // Each wait is a fresh timer's single tick: 0.1 s, then one second.
    const LoopTail tail = LoopTail::showAndWait();
    glDisable(GL_TEXTURE_2D);
    for (int i = 0; i < 100; ++i) {
        glColor4f(1, 1, 1, i / 99.0f);
        glBegin(GL_TRIANGLE_STRIP);
        glVertex2f(i / 100.0f, 0.95f);
        glVertex2f((i + 1) / 100.0f, 0.95f);
        glVertex2f(i / 100.0f, 1.0f);
        glVertex2f((i + 1) / 100.0f, 1.0f);
        glEnd();
        FrameTimer strip(10);
        tail.end(strip, true);
    }
    glEnable(GL_TEXTURE_2D);
    drawText("Goodbye", 0.5f, 0.6f, 0.05f, TextAlign::Centre);
    FrameTimer goodbye(1);
    tail.end(goodbye, true);

    unloadFont();
    terminateWindowLibrary();
    std::exit(0);
}

}  // namespace

void loadShowFps() { showFps = isFpsCounterEnabled(); }

bool savedResolutionUnavailable(int savedWidth, int savedHeight) {
    if (savedWidth == 0) return false;
    for (const Resolution& r : resolutions) {
        if (r.width == savedWidth && r.height == savedHeight) return false;
    }
    return true;
}

void startUp() {
    // Past a file-size limit a write then fails, which every save and the
    // screenshot writer handle, instead of the signal ending the game.
    std::signal(SIGXFSZ, SIG_IGN);
    removeLeftoverTempFiles();

    seedRandom(static_cast<uint32_t>(std::time(nullptr)));
    if (!initWindowLibrary()) throw "Couldn't initialize GLFW!";

    readDisplayModes();
    Resolution saved = getResolution();
    if (savedResolutionUnavailable(saved.width, saved.height)) setResolution(0, 0);

    installWindowRebuild();
    openWindow(false, getResolution(), isFullscreen());

    initSound();
    // The static noise plays while the rest loads.
    Sound staticNoise("content/sound/static3.ogg", false, false);
    staticNoise.play();
    updateSound();

    glewInit();
    if (!glewIsSupported("GL_VERSION_2_0")) showNoOpenGl2Screen();
    std::cout << "Ready for OpenGL 2.0" << std::endl;
    std::cout << std::endl;

    initBasicShader();
    loadFont();

    {
        // Each line is typed before the step it names runs; these five are
        // fixed texts, whatever the steps before reported.
        BootScreen boot;
        boot.addLine("Program started");
        boot.addLine("GLFW initialized");
        boot.addLine("FMOD initialized");
        boot.addLine("Window opened");
        boot.addLine("GLEW initialized");

        loadShaders(&boot);

        boot.addLine("Loading images");
        ControlButton::loadTexture();

        boot.addLine("Generating textures");
        generateTextures(&boot);

        boot.addLine("Initializing framebuffers");
        createScreenCopyTexture();

        loadShowFps();
        boot.finish();
        setOrtho(800, 600);
    }  // the boot log prints itself here
}

void shutdownApp() {
    shutdownSound();
    unloadFont();
    ControlButton::deleteTexture();
    freeSandTextures();
    deleteScreenTextures();
    // The shader programs go with the context.
    terminateWindowLibrary();
    reapUrlOpeners();
}
