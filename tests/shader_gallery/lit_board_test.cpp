// The board's lighting on the game's own generated sand, with a map's light: the
// ambient pass, the directional light, a cannon's spot light and light flashes.
#include <cmath>

#include "core/random.h"
#include "gallery_fixture.h"
#include "render/sand.h"
#include "render/shader_programs.h"

using namespace gallery;

namespace {

class LitBoard : public GalleryTest {
protected:
    static void SetUpTestSuite() {
        GalleryTest::SetUpTestSuite();
        if (ground != 0) return;
        seedRandom(12345);
        generateSand(nullptr);
        generateSandNormalMap(nullptr);
        std::vector<uint8_t> rgba(static_cast<size_t>(sandSide) * sandSide * 4, 255);
        for (size_t i = 0; i < static_cast<size_t>(sandSide) * sandSide; ++i)
            for (int c = 0; c < 3; ++c) rgba[i * 4 + c] = sandPixels[i * 3 + c];
        ground = makeTexture(sandSide, sandSide, rgba, GL_RGB);
    }

    // Ambient pass, then the added lights, in the 384 x 512 board viewport.
    Image light(bool directional, bool spot, bool flashes) {
        glViewport(0, 0, 384, 512);
        setOrtho(384, 512);
        glClear(GL_COLOR_BUFFER_BIT);
        glUseProgram(program("Basic"));
        glColor4f(0.55f, 0.5f, 0.6f, 1.0f);  // map 1's ambient
        drawTexture(ground, 0, 0, 512, 512);
        glColor4f(1, 1, 1, 1);
        glBlendFunc(GL_ONE, GL_ONE);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, sandNormalMap);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, ground);
        if (directional) {
            useEnvLightProgram(-1.0f, 0.4f, 0.45f, 1.25f, 0.85f, 0.6f);  // map 1's light
            drawTexture(ground, 0, 0, 512, 512);
        }
        if (spot) {
            float angle = -1.2f;
            useSpotLightProgram(192 + 20 * std::cos(angle), 505 + 20 * std::sin(angle), angle, 280.0f, 1.1f, 1.0f, 0.9f);
            drawQuad(0, 0, 512, 512);
        }
        if (flashes) {
            useLightProgram(100, 150, 65 * 0.6f, 1.5f, 0, 0);    // a disturb spawn, part way through its life
            drawQuad(0, 0, 512, 512);
            useLightProgram(192, 600, 400 * 0.5f, 7, 0, 0);      // a strike, half way
            drawQuad(0, 0, 512, 512);
            useLightProgram(300, 300, 100 * 0.8f, 0, 0, 40);     // a zap
            drawQuad(0, 0, 512, 512);
        }
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glUseProgram(program("Basic"));
        Image out = readWindow(0, 0, 384, 512);
        glViewport(0, 0, windowWidth, windowHeight);
        return out;
    }

    static GLuint ground;
};

GLuint LitBoard::ground = 0;

double deviation(const Image& image) {
    double sum = 0, squares = 0;
    size_t n = image.rgba.size() / 4;
    for (size_t i = 0; i < n; ++i) {
        double v = image.rgba[i * 4];
        sum += v;
        squares += v * v;
    }
    double mean = sum / n;
    return std::sqrt(squares / n - mean * mean);
}

double saturatedShare(const Image& image) {
    size_t n = image.rgba.size() / 4, hot = 0;
    for (size_t i = 0; i < n; ++i) hot += image.rgba[i * 4] == 255 && image.rgba[i * 4 + 1] == 255;
    return static_cast<double>(hot) / n;
}

}  // namespace

TEST_F(LitBoard, DirectionalLightBrightensTheSandAndBringsOutItsRelief) {
    Image ambient = light(false, false, false);
    Image lit = light(true, false, false);
    EXPECT_GT(meanBrightness(lit), 1.3 * meanBrightness(ambient));
    EXPECT_LT(meanBrightness(lit), 0.8);
    // Relief: slopes facing the light and away from it differ more than colours alone do.
    EXPECT_GT(deviation(lit), 1.3 * deviation(ambient));
    EXPECT_LT(saturatedShare(lit), 0.001);
    Image spot = light(true, true, false);
    Image all = light(true, true, true);
    EXPECT_GT(meanBrightness(spot), meanBrightness(lit));
    EXPECT_GT(meanBrightness(all), meanBrightness(spot));
    keep("lit_board", contactSheet({ambient, lit, spot, all}));
    keep("lit_board_full", all);
}
