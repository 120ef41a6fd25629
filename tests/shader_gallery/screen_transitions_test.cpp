// Full-screen passes over a screen copy: fades, the closing transition, the held
// picture and the two feedback programs.
#include <cmath>

#include "gallery_fixture.h"

using namespace gallery;

namespace {

class ScreenTransitions : public GalleryTest {
protected:
    // The feedback programs have no time: they are only bound.
    Image timed(const std::string& name, float time) {
        bool hasTime = name.rfind("StaticTransition", 0) != 0;
        return pass(name, [&] {
            if (hasTime) useTimed(name, time);
        });
    }
};

double meanAbsDifference(const Image& a, const Image& b) {
    double sum = 0.0;
    for (size_t i = 0; i < a.rgba.size(); ++i)
        if (i % 4 != 3) sum += std::abs(static_cast<int>(a.rgba[i]) - static_cast<int>(b.rgba[i]));
    return sum / (a.rgba.size() / 4 * 3.0 * 255.0);
}

double luminanceDeviation(const Image& image) {
    double sum = 0.0, squares = 0.0;
    size_t n = image.rgba.size() / 4;
    for (size_t i = 0; i < n; ++i) {
        const uint8_t* p = &image.rgba[i * 4];
        double l = (p[0] + p[1] + p[2]) / (3.0 * 255.0);
        sum += l;
        squares += l * l;
    }
    double mean = sum / n;
    return std::sqrt(squares / n - mean * mean);
}

}  // namespace

TEST_F(ScreenTransitions, EndPointsAreBlackOrThePlainPicture) {
    struct Case {
        const char* program;
        float time;
        bool black;  // else the plain picture
    };
    const Case cases[] = {
        {"Transition1", -3.0f, true}, {"Transition1", 0.0f, true},  {"Transition1", 40.0f, false},
        {"Transition2", 0.0f, false}, {"Transition2", 70.0f, true}, {"Transition3", 0.0f, false},
    };
    copyPicture(0);
    Image plain = plainCopy();
    for (const Case& c : cases) {
        Image out = timed(c.program, c.time);
        EXPECT_LE(maxDifference(out, c.black ? blackImage() : plain), 1) << c.program << " at " << c.time;
    }
}

TEST_F(ScreenTransitions, FadeInGrowsStepByStep) {
    copyPicture(0);
    std::vector<Image> frames;
    double last = -1.0;
    for (float t : {0.0f, 8.0f, 16.0f, 24.0f, 32.0f, 40.0f}) {
        frames.push_back(timed("Transition1", t));
        double mean = meanBrightness(frames.back());
        EXPECT_GT(mean, last) << "time " << t;
        last = mean;
    }
    keep("transition1", contactSheet(frames));
}

TEST_F(ScreenTransitions, ClosingTransitionCollapsesToTheMiddleAndDies) {
    copyPicture(0);
    std::vector<Image> frames;
    for (float t : {0.0f, 12.0f, 24.0f, 36.0f, 46.0f, 56.0f, 64.0f, 70.0f}) frames.push_back(timed("Transition2", t));
    keep("transition2", contactSheet(frames));
    // Half way the picture is a thin band across the middle: top and bottom are black.
    Image mid = timed("Transition2", 35.0f);
    for (int y : {5, 100, windowHeight - 100, windowHeight - 5}) {
        const uint8_t* p = mid.at(windowWidth / 2, y);
        EXPECT_EQ(p[0] + p[1] + p[2], 0) << "row " << y;
    }
    const uint8_t* centre = mid.at(windowWidth / 2, windowHeight / 2);
    EXPECT_GT(centre[0] + centre[1] + centre[2], 300);
    const uint8_t* corner = mid.at(10, 10);
    EXPECT_EQ(corner[0] + corner[1] + corner[2], 0);
}

TEST_F(ScreenTransitions, HeldPictureDimsByFortyAndThenHoldsStill) {
    copyPicture(0);
    Image plain = plainCopy();
    Image at40 = timed("Transition3", 40.0f);
    EXPECT_LT(meanBrightness(at40), 0.6 * meanBrightness(plain));
    EXPECT_GT(meanBrightness(at40), 0.15 * meanBrightness(plain));  // still visible behind the menu
    for (float t : {41.0f, 80.0f, 400.0f, 40000.0f}) EXPECT_EQ(maxDifference(timed("Transition3", t), at40), 0) << t;
    std::vector<Image> frames;
    for (float t : {0.0f, 10.0f, 20.0f, 40.0f, 80.0f}) frames.push_back(timed("Transition3", t));
    keep("transition3", contactSheet(frames));
}

TEST_F(ScreenTransitions, NoPassShowsTexelsOutsideTheWindowPart) {
    // The copy holds the picture only in its lower-left window-sized part.
    struct Case {
        const char* program;
        float time;
    };
    const Case cases[] = {{"Transition1", 20.0f}, {"Transition2", 10.0f}, {"Transition2", 40.0f},
                          {"Transition3", 60.0f}, {"StaticTransition1", 0.0f}, {"StaticTransition2", 0.0f}};
    for (const Case& c : cases) {
        copyPicture(0);
        Image withBlack = timed(c.program, c.time);
        copyPicture(255);
        Image withWhite = timed(c.program, c.time);
        EXPECT_EQ(maxDifference(withBlack, withWhite), 0) << c.program << " at " << c.time;
    }
}

TEST_F(ScreenTransitions, EndOfMatchFeedbackTurnsThePictureIntoStaticInSmallSteps) {
    copyPicture(0);
    Image plain = plainCopy();
    std::vector<Image> frames{plain};
    Image out;
    for (int i = 0; i < 151; ++i) {
        out = pass("StaticTransition1", nullptr);
        if (i == 0) {
            EXPECT_LT(meanAbsDifference(out, plain), 0.06);
        }
        if (i % 30 == 29) frames.push_back(out);
        copyWindow(0);
    }
    keep("static_transition1", contactSheet(frames));
    EXPECT_GT(meanAbsDifference(out, plain), 0.2);
    EXPECT_GT(luminanceDeviation(out), 0.05);  // static, not a flat grey
    EXPECT_GT(meanBrightness(out), 0.1);
    EXPECT_LT(meanBrightness(out), 0.6);
}

TEST_F(ScreenTransitions, CreditsFeedbackSettlesUnderFreshLinesAndNeverSaturates) {
    glClear(GL_COLOR_BUFFER_BIT);
    copyWindow(0);
    std::vector<Image> frames;
    double atHalf = 0.0;
    Image out;
    for (int frame = 1; frame <= 300; ++frame) {
        // The background is the last processed frame; fresh lines go on top each frame.
        glClear(GL_COLOR_BUFFER_BIT);
        glUseProgram(program("Basic"));
        drawCopy(copy);
        setOrtho(windowWidth, windowHeight);
        drawText(font, "Game created by", 150, 200, 35);
        drawText(font, "Libraries used:", 150, 320, 35);
        copyWindow(0);
        out = pass("StaticTransition2", nullptr);
        copyWindow(0);
        if (frame == 150) atHalf = meanBrightness(out);
        if (frame == 2 || frame == 30 || frame == 120 || frame == 300) frames.push_back(out);
    }
    keep("static_transition2", contactSheet(frames));
    EXPECT_LT(meanBrightness(out), 0.3);
    EXPECT_NEAR(meanBrightness(out), atHalf, 0.005);
    // The trails build up: more light than a single processed frame of the same lines.
    EXPECT_GT(meanBrightness(out), 1.3 * meanBrightness(frames[0]));
    // They rise: the window rows above the first line (y < 200 down from the top) hold light.
    Image above = readWindow(0, windowHeight - 195, windowWidth, 100);
    EXPECT_GT(meanBrightness(above), 0.002);
    // Without fresh lines the trails die out.
    for (int frame = 0; frame < 200; ++frame) {
        glClear(GL_COLOR_BUFFER_BIT);
        out = pass("StaticTransition2", nullptr);
        copyWindow(0);
    }
    EXPECT_LT(meanBrightness(out), 0.002);
}
