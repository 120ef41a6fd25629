/*
 * Builds the game's programs and the shared textures once per process, then lets the tests draw
 * passes in one GL context and read them back. copyPicture or copyWindow fills the copy texture,
 * and pass draws that texture through a named program and returns the window's pixels. pass leaves
 * the copy unchanged, so a feedback test has to call copyWindow between passes.
 */
#include "gallery_fixture.h"

#include <unistd.h>

#include "render/shader_programs.h"

namespace gallery {

GLuint GalleryTest::picture = 0;
GLuint GalleryTest::copy = 0;
GLuint GalleryTest::font = 0;

std::string& GalleryTest::registryLog() {
    static std::string log;
    return log;
}

// A slot in programTable() is also the index into shaderPrograms, so both must keep the same
// order.
GLuint GalleryTest::program(const std::string& name) {
    const std::vector<ProgramInfo>& table = programTable();
    for (size_t slot = 0; slot < table.size(); ++slot)
        if (name == table[slot].name) return shaderPrograms[slot];
    ADD_FAILURE() << "no program " << name;
    return 0;
}

void GalleryTest::SetUpTestSuite() {
    static bool built = false;
    if (built || !openContext()) return;
    // Set before the steps that can fail, so they are not tried twice; font then stays 0 and SetUp
    // stops the test.
    built = true;
    // The registry reads content/shaders.qpk relative to the game's folder.
    if (chdir(VORNIK_GAME_DIR) != 0) return;
    ::testing::internal::CaptureStdout();
    initBasicShader();
    loadShaders(nullptr);
    registryLog() = ::testing::internal::GetCapturedStdout();
    picture = makeTexture(windowWidth, windowHeight, testPicture(windowWidth, windowHeight), GL_RGB);
    copy = makeTexture(copyWidth, copyHeight, {}, GL_RGB);
    font = loadFontTexture();
}

void GalleryTest::SetUp() {
    ASSERT_TRUE(openContext());
    ASSERT_NE(font, 0u);
    // The tests share one context, so state an earlier test left behind is reset here.
    glDisable(GL_STENCIL_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(1, 1, 1, 1);
    glActiveTexture(GL_TEXTURE0);
    glViewport(0, 0, windowWidth, windowHeight);
    glClear(GL_COLOR_BUFFER_BIT);
}

void GalleryTest::useTimed(const std::string& name, float time) {
    static const std::map<std::string, void (*)(float)> setters = {
        {"Transition1", useTransition1Program}, {"Transition2", useTransition2Program},
        {"Transition3", useTransition3Program}, {"Transition4", useTransition4Program},
        {"Hurt", useHurtProgram},               {"Credits", useCreditsProgram},
        {"EasterEgg2", useEasterEgg2Program},   {"InfoTransition", useInfoTransitionProgram},
    };
    auto setter = setters.find(name);
    if (setter == setters.end()) {
        ADD_FAILURE() << "no time setter for " << name;
        return;
    }
    setter->second(time);
}

void GalleryTest::copyWindow(uint8_t outside) {
    glBindTexture(GL_TEXTURE_2D, copy);
    glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 0, 0, copyWidth, copyHeight, 0);
    // The window covers 600 x 520 of the 1024 x 1024 copy. One buffer, big enough for either,
    // overwrites the 424 x 1024 strip on the right and the 600 x 504 strip above the window.
    std::vector<uint8_t> fill(static_cast<size_t>(copyWidth) * copyHeight * 4, outside);
    glTexSubImage2D(GL_TEXTURE_2D, 0, windowWidth, 0, copyWidth - windowWidth, copyHeight, GL_RGBA,
                    GL_UNSIGNED_BYTE, fill.data());
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, windowHeight, windowWidth, copyHeight - windowHeight, GL_RGBA,
                    GL_UNSIGNED_BYTE, fill.data());
}

void GalleryTest::copyPicture(uint8_t outside) {
    glViewport(0, 0, windowWidth, windowHeight);
    setOrtho(1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glUseProgram(program("Basic"));
    drawTexturedQuad(picture, 0, 0, 1, 1, 0, 1, 0, 1);
    copyWindow(outside);
}

Image GalleryTest::pass(const std::string& name, const std::function<void()>& setUniforms) {
    glClear(GL_COLOR_BUFFER_BIT);
    glUseProgram(program(name));
    // Uniform calls act on the bound program, so this runs after glUseProgram; an empty function
    // is skipped.
    if (setUniforms) setUniforms();
    drawCopy(copy);
    return readWindow();
}

Image GalleryTest::plainCopy() { return pass("Basic", nullptr); }

void GalleryTest::keep(const std::string& file, const Image& image) {
    savePng(image, galleryDir() + "/" + file + ".png");
}

// Alpha is 0 here too, which maxDifference ignores.
Image blackImage() {
    Image image;
    image.width = windowWidth;
    image.height = windowHeight;
    image.rgba.assign(static_cast<size_t>(windowWidth) * windowHeight * 4, 0);
    return image;
}

}  // namespace gallery
