#pragma once
#include <GL/glew.h>
#include <cstdint>
#include <vector>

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

// Triangle strips gathered and drawn as one GL_TRIANGLES primitive: every strip
// becomes the triangles GL_TRIANGLE_STRIP makes of it, with the same vertices in
// the same order, so the pixels are those of one glBegin a strip, at the cost of
// one call for all. Only what a strip sends is given; the batch sends the same
// attributes (texture coordinates and colours only when asked for), and the
// current colour and texture coordinate after draw are those of its last vertex,
// as after the strips themselves.
class StripBatch {
public:
    struct Attributes {
        enum : uint8_t { Positions = 0, TexCoords = 1, Colours = 2 };
    };
    explicit StripBatch(uint8_t attributes);
    void texCoord(float u, float v) {
        next.u = u;
        next.v = v;
    }
    void colour(float r, float g, float b, float a) {
        next.r = r;
        next.g = g;
        next.b = b;
        next.a = a;
    }
    void vertex(float x, float y);
    // Closes the strip begun by the vertices since the last one.
    void endStrip();
    // A quad of drawQuad or drawTexturedQuad: its strip with those texture coordinates.
    void quad(float x, float y, float w, float h, float uLeft, float uRight, float vBottom, float vTop);
    bool empty() const { return triangles.empty(); }
    // The box around every vertex gathered so far, in the units they were given in.
    struct Bounds {
        float left, top, right, bottom;
    };
    Bounds bounds() const;
    // Draws what was gathered and starts afresh.
    void draw();

private:
    struct Vertex {
        float x, y, u, v, r, g, b, a;
    };
    uint8_t attributes;
    Vertex next{};
    std::vector<Vertex> strip;
    std::vector<Vertex> triangles;
};
