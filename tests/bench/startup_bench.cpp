// The real loading work of start-up, as startUp does it once the window is open: the basic
// program and the 25 others, the font and the control-button image, the sand and its normal
// map, the screen-copy texture; and the main menu's eleven images, loaded before its first
// frame. Each part is timed (glFinish at its end) and set beside a reference of plain CPU
// work measured in the same run. The boot log's typing is paced by its timers, not work, and
// is left out; so is the driver's compilation of each shader for its first draw, which
// llvmpipe does then rather than at the link.
//
//   xvfb-run -a build/tests/bench/bench_startup
#include <benchmark/benchmark.h>

#include <GL/glew.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <vector>

#include "bench_support.h"
#include "game/control_button.h"
#include "platform/window.h"
#include "render/sand.h"
#include "render/screen_capture.h"
#include "render/shader_programs.h"
#include "render/text.h"
#include "render/texture.h"
#include "support/gl_context.h"

namespace {

using Clock = std::chrono::steady_clock;

double since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// Everything the loading made, gone again, so that every iteration loads afresh.
void unload(std::vector<GLuint>& menuTextures) {
    for (GLuint program : shaderPrograms) {
        GLuint shaders[4];
        GLsizei count = 0;
        glGetAttachedShaders(program, 4, &count, shaders);
        for (GLsizei i = 0; i < count; ++i) glDeleteShader(shaders[i]);
        glDeleteProgram(program);
    }
    unloadFont();
    ControlButton::deleteTexture();
    freeSandTextures();
    deleteScreenTextures();
    glDeleteTextures(static_cast<GLsizei>(menuTextures.size()), menuTextures.data());
    menuTextures.clear();
    glFinish();
}

void BM_StartupLoading(benchmark::State& state) {
    GlContext gl(1000, 600);
    if (!gl.ok() || chdir(VORNIK_GAME_DIR) != 0) return state.SkipWithError("no window or no game folder");
    std::vector<GLuint> menuTextures;
    double shaders = 0, images = 0, sand = 0, menu = 0, total = 0, reference = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        {
            Silence quiet;
            Clock::time_point t = Clock::now();
            initBasicShader();
            loadShaders(nullptr);
            glFinish();
            shaders += since(t);
            t = Clock::now();
            loadFont();
            ControlButton::loadTexture();
            glFinish();
            images += since(t);
            t = Clock::now();
            generateTextures(nullptr);
            createScreenCopyTexture();
            glFinish();
            sand += since(t);
            t = Clock::now();
            char name[20];
            for (int i = 1; i <= 6; ++i) {
                std::snprintf(name, sizeof name, "letter%i.tvx", i);
                menuTextures.push_back(0);
                loadTexture(&menuTextures.back(), name);
            }
            for (int i = 1; i <= 5; ++i) {
                std::snprintf(name, sizeof name, "info%i.tvx", i);
                menuTextures.push_back(0);
                loadTexture(&menuTextures.back(), name);
            }
            glFinish();
            menu += since(t);
        }
        const double seconds = since(start);
        total += seconds;
        state.SetIterationTime(seconds);

        const Clock::time_point t = Clock::now();
        referenceWork();
        reference += since(t);
        unload(menuTextures);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["shaders_ms"] = shaders / n * 1000;
    state.counters["images_ms"] = images / n * 1000;
    state.counters["sand_ms"] = sand / n * 1000;
    state.counters["menu_images_ms"] = menu / n * 1000;
    state.counters["reference_ms"] = reference / n * 1000;
    state.counters["x_reference"] = total / reference;
}
BENCHMARK(BM_StartupLoading)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
