/*
 * Creates textures through one shared helper that sets wrap and filtering, then optionally fills
 * the bound texture from a named image.
 */
#include "render/texture.h"

#include "render/image.h"

namespace {

void createTextureFiltered(GLuint* texture, GLint filter) {
    glGenTextures(1, texture);
    glBindTexture(GL_TEXTURE_2D, *texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    // Has to be set: the default minifying filter expects mipmaps, and with only level 0 uploaded
    // the texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
}

}  // namespace

void createTexture(GLuint* texture) {
    createTextureFiltered(texture, GL_LINEAR);
}

void createTextureNearest(GLuint* texture) {
    createTextureFiltered(texture, GL_NEAREST);
}

void loadTexture(GLuint* texture, const char* name) {
    createTexture(texture);
    uint16_t width = 0;
    uint16_t height = 0;
    uint8_t* pixels = loadImage(name, &width, &height);
    if (!pixels) return;
    // The 4 is the old component-count form of an RGBA internal format.
    glTexImage2D(GL_TEXTURE_2D, 0, 4, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    delete[] pixels;
}
