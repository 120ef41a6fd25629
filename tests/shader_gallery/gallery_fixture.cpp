#include "gallery_fixture.h"

namespace gallery {

GLuint GalleryTest::picture = 0;
GLuint GalleryTest::copy = 0;
GLuint GalleryTest::font = 0;

std::map<std::string, GLuint>& GalleryTest::programs() {
    static std::map<std::string, GLuint> built;
    return built;
}

void GalleryTest::SetUpTestSuite() {
    if (!openContext() || !programs().empty()) return;
    for (const ProgramSpec& spec : programTable())
        programs()[spec.name] = buildProgram(spec.vertex, spec.fragment, spec.withRandom).handle;
    picture = makeTexture(windowWidth, windowHeight, testPicture(windowWidth, windowHeight), GL_RGB);
    copy = makeTexture(copyWidth, copyHeight, {}, GL_RGB);
    font = loadFontTexture();
}

void GalleryTest::SetUp() {
    ASSERT_TRUE(openContext());
    ASSERT_NE(font, 0u);
    glDisable(GL_STENCIL_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(1, 1, 1, 1);
    glActiveTexture(GL_TEXTURE0);
    glViewport(0, 0, windowWidth, windowHeight);
    glClear(GL_COLOR_BUFFER_BIT);
}

void GalleryTest::setFloat(const std::string& name, const char* uniformName, float value) {
    glUseProgram(program(name));
    glUniform1f(glGetUniformLocation(program(name), uniformName), value);
}

void GalleryTest::copyWindow(uint8_t outside) {
    glBindTexture(GL_TEXTURE_2D, copy);
    glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 0, 0, copyWidth, copyHeight, 0);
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
    if (setUniforms) setUniforms();
    drawCopy(copy);
    return readWindow();
}

Image GalleryTest::plainCopy() { return pass("Basic", nullptr); }

void GalleryTest::keep(const std::string& file, const Image& image) {
    savePng(image, galleryDir() + "/" + file + ".png");
}

Image blackImage() {
    Image image;
    image.width = windowWidth;
    image.height = windowHeight;
    image.rgba.assign(static_cast<size_t>(windowWidth) * windowHeight * 4, 0);
    return image;
}

}  // namespace gallery
