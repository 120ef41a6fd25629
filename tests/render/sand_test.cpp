/*
 * Checks how the sand picture and its normal map are made, first stage by stage and then as a
 * whole. The stages work on packed RGB bytes, addressed through at(), and their results are
 * compared with values worked out in the test. The random tests seed the shared generator, run the
 * real code, then seed it again with the same number and repeat the draws by hand, so the order of
 * draws counts as much as their ranges. The results live in the globals sandPixels and
 * sandNormalMap, which a test has to release before it ends.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include "core/clock.h"
#include "core/math_functions.h"
#include "core/random.h"
#include "frontend/boot_screen.h"
#include "gl_fixture.h"
#include "render/sand.h"

namespace {

using Picture = std::vector<uint8_t>;

// Offset of a pixel's red byte; green and blue follow at + 1 and + 2. With 512 pixels a row, at(2,
// 1) is (512 + 2) * 3 = 1542.
size_t at(int x, int y) { return (static_cast<size_t>(y) * sandSide + x) * 3; }

Picture pattern(uint32_t seed) {
    Picture p(sandBytes);
    uint32_t s = seed;
    for (uint8_t& b : p) {
        // A small generator of its own, so the shared random sequence is not touched. The
        // arithmetic wraps at 32 bits, and the byte comes from bits 16 to 23 because the low bits
        // of such a generator repeat quickly.
        s = s * 1103515245u + 12345u;
        b = static_cast<uint8_t>(s >> 16);
    }
    return p;
}

TEST(SandBlur, LeavesAUniformPictureUnchanged) {
    Picture noise(sandBytes);
    // The blur's weights add up to 6, so equal neighbours give the value back exactly: 6 * 130 / 6
    // = 130, with nothing lost to rounding.
    for (size_t i = 0; i < sandBytes; i += 3) {
        noise[i] = 130;
        noise[i + 1] = 64;
        noise[i + 2] = 17;
    }
    Picture out(sandBytes, 0);
    blurSand(noise.data(), out.data());
    EXPECT_EQ(out, noise);
}

TEST(SandBlur, WeighsNeighboursAndRepeatsTheBorder) {
    const Picture noise = pattern(7);
    Picture out(sandBytes, 0);
    blurSand(noise.data(), out.data());
    // Widened to int so the weighted sums, up to 6 * 255 = 1530, don't wrap.
    auto T = [&](int x, int y, int c) { return static_cast<int>(noise[at(x, y) + c]); };
    // A pixel counts twice and its four neighbours once each, divided by 6 with the fraction
    // dropped. A neighbour beyond the border is replaced by the pixel itself, so its weight rises
    // to 3 on an edge and 4 in a corner.
    for (int c = 0; c < 3; ++c) {
        // The corner: the two missing neighbours are the corner itself.
        EXPECT_EQ(out[at(0, 0) + c], (4 * T(0, 0, c) + T(1, 0, c) + T(0, 1, c)) / 6);
        EXPECT_EQ(out[at(511, 511) + c], (4 * T(511, 511, c) + T(510, 511, c) + T(511, 510, c)) / 6);
        // An edge pixel and an interior one, reading only the noise.
        EXPECT_EQ(out[at(0, 200) + c], (3 * T(0, 200, c) + T(1, 200, c) + T(0, 199, c) + T(0, 201, c)) / 6);
        EXPECT_EQ(out[at(300, 100) + c], (T(299, 100, c) + T(301, 100, c) + 2 * T(300, 100, c) + T(300, 99, c) +
                                          T(300, 101, c)) / 6);
    }
}

TEST(SandBlur, ReportsOnceAfterRow225) {
    const Picture noise = pattern(3);
    Picture out(sandBytes, 0);
    struct Seen {
        int calls = 0;
        // Both flags start with the wrong answer, so a report that never comes fails the checks.
        bool row225Done = false, row226Done = true;
        const Picture* noise;
        Picture* out;
    } seen;
    seen.noise = &noise;
    seen.out = &out;
    // Row 225 is finished when the report comes; row 226 is not begun.
    out.assign(sandBytes, 0);
    // 0xEE marks bytes not written yet. A blurred value might happen to equal it, so two channels
    // are tested below.
    std::fill(out.begin(), out.end(), 0xEE);
    // The lambda captures nothing, so it can be passed as a plain function pointer; what it needs
    // reaches it through the void pointer.
    blurSand(noise.data(), out.data(), [](void* p) {
        Seen& s = *static_cast<Seen*>(p);
        ++s.calls;
        // The last pixel of row 225 and the first of row 226 show how far the blur has got.
        s.row225Done = (*s.out)[at(511, 225)] != 0xEE || (*s.out)[at(511, 225) + 1] != 0xEE;
        s.row226Done = (*s.out)[at(0, 226)] != 0xEE || (*s.out)[at(0, 226) + 1] != 0xEE;
    }, &seen);
    EXPECT_EQ(seen.calls, 1);
    EXPECT_TRUE(seen.row225Done);
    EXPECT_FALSE(seen.row226Done);
}

TEST(SandSlope, EasesTheHeightDifference) {
    struct Case {
        int difference;
        int slope;
    };
    // 127 stands for level ground. The slope grows faster than the difference: 10 moves it by 7,
    // 40 by 40 and 100 by 120. Negative differences mirror this, so 40 gives 167 and -40 gives 87.
    const Case cases[] = {{0, 127},   {1, 127},   {2, 128},  {10, 134}, {40, 167}, {-40, 87},
                          {-1, 127},  {-2, 126},  // trunc toward zero on both sides
                          {100, 247}, {-100, 7},
                          {110, 255}, {127, 255},  // beyond a byte: clamped, not wrapped
                          {-110, 0},  {-128, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(sandSlope(static_cast<int8_t>(c.difference)), c.slope) << c.difference;
}

TEST(SandNormals, BorderAndInteriorDifferencesWithBlue200) {
    // Heights from a picture with R = height, G = 0.
    Picture pixels(sandBytes, 0);
    auto setHeight = [&](int x, int y, uint8_t h) { pixels[at(x, y)] = h; };
    // The mask keeps heights between 0 and 63, so differences away from the spike fit a signed
    // byte.
    for (int y = 0; y < sandSide; ++y)
        for (int x = 0; x < sandSide; ++x) setHeight(x, y, static_cast<uint8_t>((x * 3 + y * 5) & 63));
    // Makes the corner differ clearly from its neighbours, so the border rule is tested with a
    // real slope.
    setHeight(0, 0, 90);
    setHeight(100, 100, 200);  // a spike: its neighbours see differences past the clamp
    pixels[at(7, 7) + 1] = 40;  // G adds half: height of (7, 7) + 20
    std::vector<uint8_t> heights(static_cast<size_t>(sandSide) * sandSide);
    sandHeights(pixels.data(), heights.data());
    auto H = [&](int x, int y) { return heights[static_cast<size_t>(y) * sandSide + x]; };
    // (21 + 35) & 63 is 56, and half of the green 40 adds 20, which makes 76.
    EXPECT_EQ(H(7, 7), ((7 * 3 + 7 * 5) & 63) + 20);

    Picture normals(sandBytes, 0);
    // One call covers the edge rows and columns, the other everything inside. The picture starts
    // at zero, so finding blue 200 everywhere below proves that together they leave no pixel out.
    sandNormalBorders(heights.data(), normals.data());
    sandNormalInterior(heights.data(), normals.data());
    // Repeats the byte arithmetic of the normal map: the difference wraps to 8 bits and is then
    // read as signed. Right of the spike, 200 - 38 = 162 is read as -94.
    auto slope = [](int a, int b) { return sandSlope(static_cast<int8_t>(static_cast<uint8_t>(a - b))); };
    for (int y = 0; y < sandSide; ++y)
        for (int x = 0; x < sandSide; ++x) ASSERT_EQ(normals[at(x, y) + 2], 200) << x << "," << y;
    struct Probe {
        int x, y;
    };
    for (Probe p : {Probe{0, 0}, Probe{511, 0}, Probe{0, 511}, Probe{511, 511}, Probe{0, 300}, Probe{300, 0},
                    Probe{511, 17}, Probe{17, 511}, Probe{99, 100}, Probe{100, 99}, Probe{250, 250}}) {
        // At the border the missing neighbour is the pixel itself: at x 0 the difference is taken
        // between columns 0 and 1, at x 511 between 510 and 511.
        const int xl = p.x == 0 ? 0 : p.x - 1, xr = p.x == 511 ? 511 : p.x + 1;
        const int yu = p.y == 0 ? 0 : p.y - 1, yd = p.y == 511 ? 511 : p.y + 1;
        EXPECT_EQ(normals[at(p.x, p.y)], slope(H(xl, p.y), H(xr, p.y))) << p.x << "," << p.y;
        EXPECT_EQ(normals[at(p.x, p.y) + 1], slope(H(p.x, yu), H(p.x, yd))) << p.x << "," << p.y;
    }
    // Next to the spike: 200 - small height is read as a negative byte.
    EXPECT_EQ(normals[at(101, 100)], slope(200, H(102, 100)));
    // Left of the spike the wrap goes the other way: 26 - 200 = -174 becomes 82, a positive
    // difference.
    EXPECT_EQ(normals[at(99, 100)], slope(H(98, 100), 200));
}

TEST(SandBlob, BoxSizeFollowsTheRadius) {
    float ones[36];
    std::fill(std::begin(ones), std::end(ones), 1.0f);
    struct Case {
        float r;
        int size;
    };
    // The sizes are 2.6 times the radius, rounded up: 5.2 gives 6, and 26.26 gives 27.
    for (Case c : {Case{2, 6}, Case{50, 130}, Case{10, 26}, Case{10.1f, 27}}) {
        SandBlob blob = makeSandBlob(c.r, ones);
        EXPECT_EQ(blob.size, c.size) << c.r;
        for (const auto& v : blob.vertices) {
            EXPECT_GE(v[0], 0.0f);
            EXPECT_LE(v[0], static_cast<float>(blob.size));
            EXPECT_GE(v[1], 0.0f);
            EXPECT_LE(v[1], static_cast<float>(blob.size));
        }
    }
    // The widest vertex factor still fits the box.
    float wide[36];
    // 1.3 is the upper end of the range from which the factors are drawn. A radius of 50 then
    // reaches 65 to either side of the centre, just filling the box of 130.
    std::fill(std::begin(wide), std::end(wide), 1.3f);
    SandBlob blob = makeSandBlob(50, wide);
    for (const auto& v : blob.vertices) EXPECT_LE(v[0], 130.0f);
}

TEST(SandBlob, DarkensItsInsideOnlyAndFloorsAtZero) {
    float ones[36];
    std::fill(std::begin(ones), std::end(ones), 1.0f);
    SandBlob blob = makeSandBlob(20, ones);  // box 52, a circle of radius 20 around (26, 26)
    ASSERT_EQ(blob.size, 52);
    EXPECT_TRUE(insideSandBlob(blob, 26, 26));
    // 14 from the centre and so inside the radius of 20. The next point is 21 away and just
    // outside.
    EXPECT_TRUE(insideSandBlob(blob, 40, 26));
    EXPECT_FALSE(insideSandBlob(blob, 47, 26));
    EXPECT_FALSE(insideSandBlob(blob, 2, 2));
    EXPECT_FALSE(insideSandBlob(blob, 51, 51));

    Picture pixels(sandBytes, 100);
    pixels[at(126, 226)] = 5;  // the blob's centre, with the box at (100, 200)
    // The amounts are for red, green and blue. With a start of 100 the centre's green ends at 97
    // and its blue at 99, while its red of 5 must stop at 0 and not wrap to 254.
    darkenSandBlob(pixels.data(), blob, 100, 200, 7, 3, 1);
    EXPECT_EQ(pixels[at(126, 226)], 0);  // 5 darkened by 7
    EXPECT_EQ(pixels[at(126, 226) + 1], 97);
    EXPECT_EQ(pixels[at(126, 226) + 2], 99);
    // Green starts at 100 everywhere and loses 3 inside the blob, so it tells which pixels were
    // touched. A full circle would have about 1257; the tolerance allows for straight sides and
    // pixel edges.
    int darkened = 0;
    for (int y = 0; y < sandSide; ++y)
        for (int x = 0; x < sandSide; ++x)
            if (pixels[at(x, y) + 1] != 100) {
                ++darkened;
                EXPECT_TRUE(x >= 100 && x < 152 && y >= 200 && y < 252) << x << "," << y;
            }
    // About the area of the circle.
    EXPECT_NEAR(darkened, M_PI * 20 * 20, 60);
}

TEST(SandBlob, StampDrawsItsRandomNumbersInOrder) {
    // stampSandBlob works on this global, so the test supplies the buffer itself. It has to delete
    // it and reset the pointer afterwards.
    sandPixels = new uint8_t[sandBytes];
    const Picture start = pattern(11);
    std::copy(start.begin(), start.end(), sandPixels);
    seedRandom(4242);
    for (int n = 0; n < 20; ++n) stampSandBlob();
    Picture stamped(sandPixels, sandPixels + sandBytes);

    // The same draws, one by one: radius, 36 factors, x, y, three amounts.
    Picture expected = start;
    seedRandom(4242);
    for (int n = 0; n < 20; ++n) {
        float r = randomFloat(2, 50);
        float factors[36];
        for (float& f : factors) f = randomFloat(0.7f, 1.3f);
        SandBlob blob = makeSandBlob(r, factors);
        // The box must lie wholly inside the picture: with a radius of 50 it is 130 wide, so the
        // position runs from 0 to 382.
        int px = randomInt(0, 512 - blob.size);
        int py = randomInt(0, 512 - blob.size);
        // Drawn into variables before the call, because C++ does not fix the order in which
        // function arguments are evaluated. Drawing inside the call could swap the amounts.
        int dR = randomInt(1, 7), dG = randomInt(1, 7), dB = randomInt(1, 7);
        darkenSandBlob(expected.data(), blob, px, py, static_cast<uint8_t>(dR), static_cast<uint8_t>(dG),
                       static_cast<uint8_t>(dB));
    }
    EXPECT_EQ(stamped, expected);
    EXPECT_NE(stamped, start);
    delete[] sandPixels;
    sandPixels = nullptr;
}

TEST(Sand, GeneratedSandStaysInItsColourRanges) {
    seedRandom(99);
    generateSand(nullptr);
    ASSERT_NE(sandPixels, nullptr);
    // The noise is brown and the blur keeps it so; specks and blobs only darken.
    long sums[3] = {0, 0, 0};
    for (size_t i = 0; i < sandBytes; i += 3)
        for (int c = 0; c < 3; ++c) sums[c] += sandPixels[i + c];
    const double pixels = sandSide * sandSide;
    // The red noise is drawn from 98 to 158 and averages 128; rounding in the blur, the specks and
    // the blobs pull that down slightly. Green starts from an average of 64 and blue from 16.
    EXPECT_NEAR(sums[0] / pixels, 126, 4);
    EXPECT_NEAR(sums[1] / pixels, 62, 3);
    EXPECT_NEAR(sums[2] / pixels, 15, 2);
    Picture first(sandPixels, sandPixels + sandBytes);
    // The same seed makes the same sand; another seed other sand.
    seedRandom(99);
    generateSand(nullptr);
    EXPECT_TRUE(std::equal(first.begin(), first.end(), sandPixels));
    seedRandom(100);
    generateSand(nullptr);
    EXPECT_FALSE(std::equal(first.begin(), first.end(), sandPixels));
    freeSandTextures();
    EXPECT_EQ(sandPixels, nullptr);
}

// The whole generation, draw by draw in the order the sand has always been
// made: noise R, G, B per pixel; the blur; 2500 specks of y, x and three
// amounts; 52 blobs of radius, 36 factors, x, y and three amounts.
TEST(Sand, GenerationDrawsItsRandomNumbersInOrderAndCount) {
    seedRandom(2024);
    generateSand(nullptr);
    const Picture made(sandPixels, sandPixels + sandBytes);
    // Takes the next number of the sequence. The replay must arrive at the same one, which shows
    // up a difference in the count of draws even where the pixels agree.
    const int nextAfterGeneration = nextRandom();

    seedRandom(2024);
    Picture noise(sandBytes);
    for (size_t i = 0; i < sandBytes; i += 3) {
        noise[i] = static_cast<uint8_t>(randomInt(98, 158));
        noise[i + 1] = static_cast<uint8_t>(randomInt(49, 79));
        noise[i + 2] = static_cast<uint8_t>(randomInt(9, 23));
    }
    Picture expected(sandBytes);
    blurSand(noise.data(), expected.data());
    for (int n = 0; n < 2500; ++n) {
        // y is drawn before x. Swapping these two lines would put the specks elsewhere, although
        // the ranges are equal.
        const int y = randomInt(0, 511);
        const int x = randomInt(0, 511);
        const int dR = randomInt(15, 30), dG = randomInt(5, 10), dB = randomInt(0, 2);
        uint8_t* p = &expected[at(x, y)];
        // Plain subtraction without a floor. The blur can't go below the smallest noise value, so
        // one speck leaves red at 98 - 30 = 68 or more and blue at 9 - 2 = 7 or more.
        p[0] = static_cast<uint8_t>(p[0] - dR);
        p[1] = static_cast<uint8_t>(p[1] - dG);
        p[2] = static_cast<uint8_t>(p[2] - dB);
    }
    for (int n = 0; n < 52; ++n) {
        const float r = randomFloat(2, 50);
        float factors[36];
        for (float& f : factors) f = randomFloat(0.7f, 1.3f);
        const SandBlob blob = makeSandBlob(r, factors);
        const int px = randomInt(0, 512 - blob.size);
        const int py = randomInt(0, 512 - blob.size);
        const int dR = randomInt(1, 7), dG = randomInt(1, 7), dB = randomInt(1, 7);
        darkenSandBlob(expected.data(), blob, px, py, static_cast<uint8_t>(dR), static_cast<uint8_t>(dG),
                       static_cast<uint8_t>(dB));
    }
    EXPECT_EQ(made, expected);
    EXPECT_EQ(nextRandom(), nextAfterGeneration);  // not one draw more or less
    freeSandTextures();
}

double fakeTime = 0;
double fakeNow() { return fakeTime; }
// Advances the fake time in place of sleeping, so waits made through the clock cost the test no
// real time.
void fakeSleep(double seconds) { fakeTime += seconds; }

class SandTextureTest : public GlTest {
protected:
    void SetUp() override {
        openWindow(640, 480);
        if (HasFatalFailure()) return;
        setClock(fakeNow, fakeSleep);
    }
    void TearDown() override {
        // The clock is global, so the real one has to be back before another test runs.
        setClock(nullptr, nullptr);
        GlTest::TearDown();
    }
};

// Reads the texture back as tightly packed RGB rows, the layout at() expects, and leaves it bound.
Picture readTexture(GLuint texture) {
    Picture pixels(sandBytes);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

TEST_F(SandTextureTest, StartUpShowsSevenDotsAndTheNormalMapMatchesThePixels) {
    seedRandom(5);
    // Collects whatever is printed to standard output while the boot log is in use; it is thrown
    // away below.
    testing::internal::CaptureStdout();
    {
        BootScreen bootLog;
        bootLog.addLine("Generating textures");
        generateTextures(&bootLog);
        ASSERT_EQ(bootLog.lines.size(), 2u);
        EXPECT_EQ(bootLog.lines[1], "........");  // seven dots and the end of the step
    }
    testing::internal::GetCapturedStdout();
    ASSERT_NE(sandPixels, nullptr);
    ASSERT_TRUE(glIsTexture(sandNormalMap));
    const Picture withLog = readTexture(sandNormalMap);

    // Rebuilds the normal map from the finished pixels with the separately tested steps. The
    // texture must hold exactly these bytes.
    std::vector<uint8_t> heights(static_cast<size_t>(sandSide) * sandSide);
    sandHeights(sandPixels, heights.data());
    Picture expected(sandBytes);
    sandNormalBorders(heights.data(), expected.data());
    sandNormalInterior(heights.data(), expected.data());
    EXPECT_EQ(withLog, expected);

    // The window rebuild: the map made again from the kept pixels, silently.
    GLuint old = sandNormalMap;
    deleteSandNormalMap();
    EXPECT_FALSE(glIsTexture(old));
    generateSandNormalMap(nullptr);
    EXPECT_EQ(readTexture(sandNormalMap), withLog);
    GLint filter = 0, wrap = 0;
    // Asks about the bound texture, which is the rebuilt map because readTexture has just bound
    // it.
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap);
    EXPECT_EQ(filter, GL_LINEAR);
    EXPECT_EQ(wrap, GL_REPEAT);

    // A look at the sand and its normal map.
    PixelImage sand{sandSide, sandSide, {}};
    PixelImage normal{sandSide, sandSide, {}};
    // Adds an opaque alpha byte to every pixel, since PixelImage holds four bytes where the sand
    // has three.
    for (size_t i = 0; i < sandBytes; i += 3) {
        sand.rgba.insert(sand.rgba.end(), {sandPixels[i], sandPixels[i + 1], sandPixels[i + 2], 255});
        normal.rgba.insert(normal.rgba.end(), {withLog[i], withLog[i + 1], withLog[i + 2], 255});
    }
    writePng(testImagePath(VORNIK_BINARY_DIR, "sand.png"), sand);
    writePng(testImagePath(VORNIK_BINARY_DIR, "sand_normals.png"), normal);

    // Keeps the texture's name so OpenGL can still be asked about it once the sand has been freed.
    GLuint map = sandNormalMap;
    freeSandTextures();
    EXPECT_EQ(sandPixels, nullptr);
    EXPECT_FALSE(glIsTexture(map));
}

}  // namespace
