#pragma once
// Creation of the game's OpenGL textures. Each function leaves the new texture bound to
// GL_TEXTURE_2D of the active unit, so a caller can upload its own pixels at once.

#include <GL/glew.h>

// A new texture with repeat wrap and linear filtering, no image.
void createTexture(GLuint* texture);
// The same with nearest filtering.
void createTextureNearest(GLuint* texture);
// createTexture, then the named image of content/images.qpk uploaded into it; a missing or
// damaged image leaves the texture without an image (the loader has reported it).
void loadTexture(GLuint* texture, const char* name);
