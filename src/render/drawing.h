#pragma once
#include <GL/glew.h>
#include <cstdint>

// One quad per call, in the current program, colour and blending. The
// textured variants bind their texture to GL_TEXTURE_2D and leave it bound.
// v = 1 is the top edge (smaller y) of the quad, v = 0 the bottom edge.
void drawTexture(GLuint texture, float x, float y, float w, float h);
void drawQuad(float x, float y, float w, float h);
void drawTexturedQuad(GLuint texture, float x, float y, float w, float h, float uLeft, float uRight,
                      float vBottom, float vTop);
// Height before width: the extent along the quad's own y axis comes first.
void drawTextureRotated(GLuint texture, float cx, float cy, float height, float width, float angle);
void drawQuadRotated(float cx, float cy, float height, float width, float angle);

// y-down projections; both leave GL_MODELVIEW selected.
void setOrtho(int16_t w, int16_t h);
void setOrthoBounds(float left, float top, float right, float bottom);
