/*
 * Runs the texture functions in a live OpenGL context and reads parameters, texels and drawn
 * pixels back from the driver. The suite shares one hidden window, and SetUp fails a test when no
 * context could be made. The query helpers look at whichever texture is bound, so they rely on the
 * functions leaving the new texture bound. The loading tests install a small image archive first,
 * as loadTexture is given just an entry name.
 */
#include "archive_fixtures.h"

#include "render/texture.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

namespace {

// The texture functions need a current context: one small hidden window per process, kept
// to the end (terminating GLFW unloads the GL driver, whose leftovers LSan then can't name).
class TextureFunctions : public testing::Test {
protected:
    // Each failed step leaves context null, which SetUp then reports. The order matters: glewInit
    // needs a current context, and glewExperimental has an effect only when set before it.
    static void SetUpTestSuite() {
        if (!glfwInit()) return;
        glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
        context = glfwCreateWindow(64, 64, "texture test", nullptr, nullptr);
        if (!context) return;
        glfwMakeContextCurrent(context);
        glewExperimental = GL_TRUE;
        if (glewInit() != GLEW_OK) {
            glfwDestroyWindow(context);
            context = nullptr;
        }
    }

    void SetUp() override {
        ASSERT_NE(context, nullptr) << "no OpenGL context (run under Xvfb)";
        // Removes the padding that OpenGL may add to rows on reading, so buffers can be sized by
        // pixels alone.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
    }

    static GLint parameter(GLenum name) {
        GLint value = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
        return value;
    }

    static GLint levelParameter(GLenum name) {
        GLint value = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, name, &value);
        return value;
    }

    static GLint boundTexture() {
        GLint value = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &value);
        return value;
    }

    static GLFWwindow* context;
};

GLFWwindow* TextureFunctions::context = nullptr;

TEST_F(TextureFunctions, CreatedTexturesRepeatAndFilterAsAsked) {
    const struct {
        const char* description;
        void (*create)(GLuint*);
        GLint filter;
    } cases[] = {
        {"createTexture", createTexture, GL_LINEAR},
        {"createTextureNearest", createTextureNearest, GL_NEAREST},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        GLuint texture = 0;
        c.create(&texture);
        EXPECT_NE(texture, 0u);
        // Checked before the parameters, because those queries would otherwise describe some other
        // texture.
        EXPECT_EQ(boundTexture(), GLint(texture)) << "the new texture must stay bound";
        EXPECT_EQ(parameter(GL_TEXTURE_WRAP_S), GL_REPEAT);
        EXPECT_EQ(parameter(GL_TEXTURE_WRAP_T), GL_REPEAT);
        EXPECT_EQ(parameter(GL_TEXTURE_MAG_FILTER), c.filter);
        EXPECT_EQ(parameter(GL_TEXTURE_MIN_FILTER), c.filter);
        EXPECT_EQ(levelParameter(GL_TEXTURE_WIDTH), 0) << "no image yet";
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        // Deleting the bound texture resets the binding to 0, so the next case can't pass on a
        // leftover one.
        glDeleteTextures(1, &texture);
    }
}

TEST_F(TextureFunctions, LoadedTextureHoldsTheImageWithTheFirstStoredRowAsRowZero) {
    ScratchFolder scratch(true);
    // 1 x 2: the first run (red) is the bottom row, the second (blue) the top.
    installImageArchive({storedRecord("pair.tvx", imageEntry(1, 2, 1, {2}, {255, 0, 0, 255, 0, 0, 255, 99, 0, 1, 1, 1}))});
    GLuint texture = 0;
    loadTexture(&texture, "pair.tvx");
    EXPECT_EQ(boundTexture(), GLint(texture));
    EXPECT_EQ(parameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR);
    ASSERT_EQ(levelParameter(GL_TEXTURE_WIDTH), 1);
    ASSERT_EQ(levelParameter(GL_TEXTURE_HEIGHT), 2);
    // One by two texels of four bytes. The alpha of 99 shows that translucency survives the load.
    Bytes texels(8);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    EXPECT_EQ(texels, (Bytes{255, 0, 0, 255, 0, 0, 255, 99}));

    // Drawn over the whole viewport, texture row 0 lands at the bottom of the picture.
    glViewport(0, 0, 64, 64);
    // With both matrices at identity, the corners at -1 and 1 cover the viewport exactly.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Linear filtering would spoil the samples: at pixel row 4 the repeat wrap would mix about a
    // third of the blue row into the red one.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glEnable(GL_TEXTURE_2D);
    // Blending is off so that alpha 99 can't mix in the old background, and the white below leaves
    // the texel colours untinted.
    glDisable(GL_BLEND);
    glColor4f(1, 1, 1, 1);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0); glVertex2f(-1, -1);
    glTexCoord2f(1, 0); glVertex2f(1, -1);
    glTexCoord2f(1, 1); glVertex2f(1, 1);
    glTexCoord2f(0, 1); glVertex2f(-1, 1);
    glEnd();
    glDisable(GL_TEXTURE_2D);
    uint8_t bottom[4] = {};
    uint8_t top[4] = {};
    // Pixel rows count from the bottom and the texture's rows meet at 32, so 4 samples row 0 and
    // 60 samples row 1.
    glReadPixels(32, 4, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, bottom);
    glReadPixels(32, 60, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, top);
    // Alpha is left out, since what is read back depends on whether the window's framebuffer
    // stores it.
    EXPECT_EQ(Bytes(bottom, bottom + 3), (Bytes{255, 0, 0}));
    EXPECT_EQ(Bytes(top, top + 3), (Bytes{0, 0, 255}));
    glDeleteTextures(1, &texture);
}

TEST_F(TextureFunctions, MissingImageLeavesAnEmptyBoundTextureAndTwoLines) {
    ScratchFolder scratch(true);
    // The archive exists and holds another entry, so the failure comes from the name and not from
    // a missing file.
    installImageArchive({storedRecord("other.tvx", imageEntry(1, 1, 0, {1}, {1, 2, 3, 0, 1}))});
    GLuint texture = 0;
    testing::internal::CaptureStderr();
    loadTexture(&texture, "missing.tvx");
    std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(errors, "Couldn't find missing.tvx from content/images.qpk\nError while loading image missing.tvx\n");
    // The texture is created even though the image fails, so the caller still gets a name it can
    // bind and delete.
    EXPECT_NE(texture, 0u);
    EXPECT_EQ(boundTexture(), GLint(texture));
    EXPECT_EQ(levelParameter(GL_TEXTURE_WIDTH), 0);
    glDeleteTextures(1, &texture);
}

}  // namespace
