// Frames of the game's screens drawn through the real drawing code and shown as the loops
// show them, at 1000 x 600 and 1920 x 1080. Every iteration also draws the reference frame
// (one full-window textured quad and a swap), so each scene is reported as a ratio to it,
// measured under the same load in the same run; the ratios compare between machines.
//
// Run under an X server at least 1920 x 1080, e.g.
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/tests/bench/bench_frames
#include <benchmark/benchmark.h>

#include <GL/glew.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench_support.h"
#include "frontend/main_menu.h"
#include "frontend/pause_menu.h"
#include "game/control_button.h"
#include "game/level.h"
#include "game/player.h"
#include "peak_boards.h"
#include "platform/window.h"
#include "render/drawing.h"
#include "render/sand.h"
#include "render/screen_capture.h"
#include "render/shader_programs.h"
#include "render/shown_frame.h"
#include "render/text.h"
#include "render/texture.h"
#include "support/gl_context.h"

namespace {

struct Size {
    int width;
    int height;
};
const Size sizes[] = {{1000, 600}, {1920, 1080}};

double now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// CPU time of the whole process: the driver's worker threads do most of the drawing.
double processCpu() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct SceneState {
    virtual ~SceneState() = default;
};

// A window of one size with every resource start-up makes; rebuilt when the size changes.
class Screen {
public:
    static bool use(Size size) {
        if (current && screenWidth == size.width && screenHeight == size.height) return true;
        current.reset();
        current.reset(new Screen(size));
        if (!current->gl.ok()) {
            current.reset();
            return false;
        }
        return true;
    }

    static void referenceFrame() { current->drawReference(); }

    // What a scene builds once, kept with the window: the benchmark library calls a
    // benchmark several times while it settles on a number of iterations.
    template <class T>
    static T& scene() {
        for (const auto& kept : current->scenes)
            if (T* found = dynamic_cast<T*>(kept.get())) return *found;
        current->scenes.emplace_back(new T());
        return static_cast<T&>(*current->scenes.back());
    }

private:
    explicit Screen(Size size) : gl(size.width, size.height) {
        if (!gl.ok() || chdir(VORNIK_GAME_DIR) != 0) return;
        Silence quiet;
        initBasicShader();
        loadShaders(nullptr);
        loadFont();
        ControlButton::loadTexture();
        generateTextures(nullptr);
        createScreenCopyTexture();
        // The reference texture: the sand, so the quad samples real texels.
        createTexture(&referenceTexture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, sandSide, sandSide, 0, GL_RGB, GL_UNSIGNED_BYTE, sandPixels);
        setOrtho(800, 600);
    }

public:
    ~Screen() {
        if (!gl.ok()) return;
        scenes.clear();
        glDeleteTextures(1, &referenceTexture);
        unloadFont();
        ControlButton::deleteTexture();
        freeSandTextures();
        deleteScreenTextures();
    }

private:
    void drawReference() {
        useProgram(shaderPrograms[ShaderProgram::Basic]);
        glColor4f(1, 1, 1, 1);
        setOrtho(1, 1);
        glViewport(0, 0, screenWidth, screenHeight);
        drawTexturedQuad(referenceTexture, 0, 0, 1, 1, 0, 1, 0, 1);
        swapBuffers();
        glFinish();
    }

    GlContext gl;
    GLuint referenceTexture = 0;
    std::vector<std::unique_ptr<SceneState>> scenes;
    static std::unique_ptr<Screen> current;
};
std::unique_ptr<Screen> Screen::current;

// Times frame() (ended with glFinish) against the reference frame drawn just before it.
void measure(benchmark::State& state, const std::function<void()>& frame) {
    // Whatever the set-up queued is drawn before the first measurement.
    glFinish();
    double sceneSeconds = 0, referenceSeconds = 0, sceneCpu = 0;
    for (auto _ : state) {
        const double t0 = now();
        Screen::referenceFrame();
        const double t1 = now();
        const double c1 = processCpu();
        frame();
        glFinish();
        const double t2 = now();
        sceneCpu += processCpu() - c1;
        state.SetIterationTime(t2 - t1);
        referenceSeconds += t1 - t0;
        sceneSeconds += t2 - t1;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["frame_ms"] = sceneSeconds / n * 1000;
    state.counters["reference_ms"] = referenceSeconds / n * 1000;
    state.counters["x_reference"] = sceneSeconds / referenceSeconds;
    // CPU-seconds a frame takes across all threads, times 60: what a loop drawing
    // every step would cost a second.
    state.counters["cpu_s_per_s_at_60"] = sceneCpu / n * 60;
}

void BM_Reference(benchmark::State& state, Size size) {
    if (!Screen::use(size)) return state.SkipWithError("no window");
    measure(state, [] { Screen::referenceFrame(); });
}

// The reference without its quad: what the swap alone costs (the resolve of the multisampled
// back buffer and the copy to the X server), which every frame of every screen pays.
void BM_ClearAndSwap(benchmark::State& state, Size size) {
    if (!Screen::use(size)) return state.SkipWithError("no window");
    measure(state, [] {
        glClear(GL_COLOR_BUFFER_BIT);
        swapBuffers();
    });
}

// The menu with its first screen built, drawn without running its loop.
class StillMenu : public MainMenu {
public:
    StillMenu() : MainMenu(GameMode::None, Manual{}) {}
};

// What a menu loop does in a step that draws: its frame, then the frame shown.
void menuFrame(MainMenu& menu) {
    menu.render();
    presentFrame();
}

struct MainScreenScene : SceneState {
    // Ten seconds in: the title's opening animation is over.
    MainScreenScene() { menu.screenFrame = 600; }
    StillMenu menu;
};

void BM_MainMenu(benchmark::State& state, Size size) {
    if (!Screen::use(size)) return state.SkipWithError("no window");
    StillMenu& menu = Screen::scene<MainScreenScene>().menu;
    measure(state, [&] { menuFrame(menu); });
}

struct CreditsScene : SceneState {
    CreditsScene() {
        menu.showCredits();
        // The credits effect builds up from frame to frame: ten seconds of it first.
        for (int i = 0; i < 600; ++i) {
            ++menu.screenFrame;
            menu.render();
        }
    }
    StillMenu menu;
};

void BM_Credits(benchmark::State& state, Size size) {
    if (!Screen::use(size)) return state.SkipWithError("no window");
    StillMenu& menu = Screen::scene<CreditsScene>().menu;
    measure(state, [&] { menuFrame(menu); });
}

struct PauseScene : SceneState {
    PauseScene() : pause(PauseMenu::NoWindow{}) {
        // The frame the pause menu freezes.
        StillMenu menu;
        menu.screenFrame = 600;
        menu.render();
        captureScreen(CaptureSlot::Frame);
        createTexture(&pause.bandTexture);
    }
    PauseMenu pause;
};

void BM_PauseMenu(benchmark::State& state, Size size) {
    if (!Screen::use(size)) return state.SkipWithError("no window");
    PauseMenu& pause = Screen::scene<PauseScene>().pause;
    // Past its fade-in, the band is drawn plainly.
    measure(state, [&] {
        pause.draw(100);
        presentFrame();
    });
}

// Boards at peak load, drawn as the match draws a frame of them: every board rendered, the
// colour cleared, every HUD, then the frame shown. The scene stays fixed: its splats are put
// back before every frame, so each frame paints the same marks.
struct BoardsScene : SceneState {
    BoardsScene(int players, bool withStrike)
        : boards("content/maps/map20.txt", players, BoardGraphics::Window, PeakBoards::lateGameSteps, 200,
                 withStrike) {
        for (int i = 0; i < boards.count(); ++i) splats[i] = boards.board(i).splats;
    }
    void frame() {
        renderBoards();
        showHuds();
    }
    void renderBoards() {
        for (int i = 0; i < boards.count(); ++i) boards.board(i).splats = splats[i];
        for (int i = 0; i < boards.count(); ++i) boards.board(i).renderBoard();
    }
    void showHuds() {
        glClear(GL_COLOR_BUFFER_BIT);
        for (int i = 0; i < boards.count(); ++i) boards.board(i).drawHud();
        presentFrame();
    }
    PeakBoards boards;
    std::vector<Splat> splats[2];
};
struct OneBoardScene : BoardsScene {
    OneBoardScene() : BoardsScene(1, true) {}
};
struct TwoBoardsScene : BoardsScene {
    TwoBoardsScene() : BoardsScene(2, true) {}
};
struct TwoBoardsNoStrikeScene : BoardsScene {
    TwoBoardsNoStrikeScene() : BoardsScene(2, false) {}
};

void BM_OneBoard(benchmark::State& state, Size size) {
    if (!Screen::use(size)) return state.SkipWithError("no window");
    OneBoardScene& scene = Screen::scene<OneBoardScene>();
    measure(state, [&] { scene.frame(); });
    state.counters["enemies"] = static_cast<double>(scene.boards.board(0).level->enemyCount());
    state.counters["flashes"] = static_cast<double>(scene.boards.board(0).flashes.size());
    state.counters["splats"] = static_cast<double>(scene.splats[0].size());
}

void BM_TwoBoards(benchmark::State& state, Size size) {
    if (!Screen::use(size)) return state.SkipWithError("no window");
    TwoBoardsScene& scene = Screen::scene<TwoBoardsScene>();
    measure(state, [&] { scene.frame(); });
}

// The same bout in the ordinary run of its late game: no strike's beams fanning over the boards.
void BM_TwoBoardsNoStrike(benchmark::State& state, Size size) {
    if (!Screen::use(size)) return state.SkipWithError("no window");
    TwoBoardsNoStrikeScene& scene = Screen::scene<TwoBoardsNoStrikeScene>();
    measure(state, [&] { scene.frame(); });
    state.counters["beams"] = static_cast<double>(scene.boards.board(0).level->beams.size() +
                                                  scene.boards.board(1).level->beams.size());
}

// The two halves of that frame apart, to tell what each costs: the boards' own pictures
// (lighting, shadows, enemies, beams, the copies of the board area), then the HUDs over the
// cleared window and the swap. The HUDs draw the pictures the boards made just before.
void BM_TwoBoardsPicturesOnly(benchmark::State& state, Size size) {
    if (!Screen::use(size)) return state.SkipWithError("no window");
    TwoBoardsScene& scene = Screen::scene<TwoBoardsScene>();
    measure(state, [&] { scene.renderBoards(); });
}

void BM_TwoBoardsHudsAndSwap(benchmark::State& state, Size size) {
    if (!Screen::use(size)) return state.SkipWithError("no window");
    TwoBoardsScene& scene = Screen::scene<TwoBoardsScene>();
    scene.renderBoards();
    measure(state, [&] { scene.showHuds(); });
}

using Scene = void (*)(benchmark::State&, Size);

}  // namespace

int main(int argc, char** argv) {
    const std::pair<const char*, Scene> scenes[] = {
        {"Reference", BM_Reference},
        {"ClearAndSwap", BM_ClearAndSwap},
        {"MainMenu", BM_MainMenu},
        {"Credits", BM_Credits},
        {"PauseMenu", BM_PauseMenu},
        {"OneBoard", BM_OneBoard},
        {"TwoBoards", BM_TwoBoards},
        {"TwoBoardsNoStrike", BM_TwoBoardsNoStrike},
        {"TwoBoardsPicturesOnly", BM_TwoBoardsPicturesOnly},
        {"TwoBoardsHudsAndSwap", BM_TwoBoardsHudsAndSwap},
    };
    // Grouped by size: each size opens its window and builds its resources once.
    for (const Size& size : sizes) {
        for (const auto& scene : scenes) {
            const std::string name =
                std::string(scene.first) + "/" + std::to_string(size.width) + "x" + std::to_string(size.height);
            benchmark::RegisterBenchmark(name.c_str(), scene.second, size)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
        }
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
