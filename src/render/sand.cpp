/*
 * Builds the sand ground texture on the CPU and derives a normal map from it for OpenGL. Random
 * noise is blurred into sandPixels, then specks and irregular dark blobs are stamped on it. The
 * red and green channels then serve as heights, whose differences between neighbours become the
 * normals. sandPixels stays allocated after that, so generateSandNormalMap can run again on the
 * same sand, but it must not run before generateSand.
 */
#include "render/sand.h"

#include <algorithm>
#include <cmath>

#include "core/math_functions.h"
#include "frontend/boot_screen.h"
#include "render/texture.h"

uint8_t* sandPixels = nullptr;
GLuint sandNormalMap = 0;

namespace {

constexpr int last = sandSide - 1;

// Index of a pixel's red byte, with green and blue after it: with 512 pixels a row, (2, 1) gives
// (512 + 2) * 3 = 1542.
size_t at(int x, int y) { return (static_cast<size_t>(y) * sandSide + x) * 3; }

void addDot(BootScreen* bootLog) {
    if (bootLog) bootLog->addProgressDot();
}

// Fits addDot to the plain callback of blurSand; the context must be a BootScreen pointer or null.
void dotThroughContext(void* bootLog) { addDot(static_cast<BootScreen*>(bootLog)); }

uint8_t height(const uint8_t* heights, int x, int y) { return heights[static_cast<size_t>(y) * sandSide + x]; }

// Heights are bytes; their difference is read as a signed byte.
uint8_t slopeBetween(uint8_t a, uint8_t b) { return sandSlope(static_cast<int8_t>(static_cast<uint8_t>(a - b))); }

}  // namespace

// The centre weighs two and its four neighbours one each, hence the division by 6. At the edges a
// missing neighbour is replaced by the pixel itself, so a corner weighs four. The output must be a
// separate array, as later pixels still read the unblurred noise.
void blurSand(const uint8_t* noise, uint8_t* out, void (*afterRow225)(void*), void* context) {
    for (int y = 0; y < sandSide; ++y) {
        const int up = std::max(y - 1, 0), down = std::min(y + 1, last);
        for (int x = 0; x < sandSide; ++x) {
            const int left = std::max(x - 1, 0), right = std::min(x + 1, last);
            for (int c = 0; c < 3; ++c) {
                int sum = noise[at(left, y) + c] + noise[at(right, y) + c] + 2 * noise[at(x, y) + c] +
                          noise[at(x, up) + c] + noise[at(x, down) + c];
                out[at(x, y) + c] = static_cast<uint8_t>(sum / 6);
            }
        }
        if (y == 225 && afterRow225) afterRow225(context);
    }
}

// Places a vertex every ten degrees, from 5 to 355, at r times its factor from the centre. The
// square's side of 2.6 * r leaves room for factors up to 1.3: r = 10 gives a side of 26 and a
// reach of at most 13.
SandBlob makeSandBlob(float r, const float factors[36]) {
    SandBlob blob;
    blob.size = static_cast<int>(std::ceil(2.6f * r));
    const float half = static_cast<float>(blob.size) * 0.5f;
    for (int k = 0; k < 36; ++k) {
        const float theta = static_cast<float>((5 + 10 * k) * 3.14159265 / 180.0);
        const float rho = r * factors[k];
        blob.vertices[k][0] = half + std::cos(theta) * rho;
        blob.vertices[k][1] = half + std::sin(theta) * rho;
    }
    return blob;
}

// Even-odd test: counts the edges crossed to the left of the point, and an odd count means inside.
bool insideSandBlob(const SandBlob& blob, float x, float y) {
    int crossings = 0;
    for (int k = 0; k < 36; ++k) {
        const float* from = blob.vertices[k];
        const float* to = blob.vertices[(k + 1) % 36];
        const float x0 = from[0], y0 = from[1], x1 = to[0], y1 = to[1];
        // A horizontal edge would divide by zero below.
        if (y0 == y1) continue;
        // Both ends of an edge count, as the blobs were always stamped.
        if (y < std::min(y0, y1) || y > std::max(y0, y1)) continue;
        // Where the edge meets the height y: from (0, 0) to (4, 8) at y = 2 this is 4 + 24 / -8 =
        // 1.
        const float crossing = x1 + (x0 - x1) * (y - y1) / (y0 - y1);
        if (crossing < x) ++crossings;
    }
    return crossings % 2 == 1;
}

// Nothing is clipped here, so the caller must keep the blob's whole square within the texture.
// Channels stop at 0 instead of wrapping.
void darkenSandBlob(uint8_t* pixels, const SandBlob& blob, int px, int py, uint8_t dR, uint8_t dG, uint8_t dB) {
    const uint8_t amounts[3] = {dR, dG, dB};
    for (int j = 0; j < blob.size; ++j)
        for (int i = 0; i < blob.size; ++i) {
            if (!insideSandBlob(blob, static_cast<float>(i), static_cast<float>(j))) continue;
            uint8_t* p = &pixels[at(px + i, py + j)];
            for (int c = 0; c < 3; ++c) p[c] = p[c] < amounts[c] ? 0 : static_cast<uint8_t>(p[c] - amounts[c]);
        }
}

void stampSandBlob() {
    const float r = randomFloat(2.0f, 50.0f);
    float factors[36];
    for (float& f : factors) f = randomFloat(0.7f, 1.3f);
    const SandBlob blob = makeSandBlob(r, factors);
    // The position depends on the blob's size, so it is drawn after the shape: a radius of 50
    // gives a size of 130 and an upper bound of 382.
    const int px = randomInt(0, sandSide - blob.size);
    const int py = randomInt(0, sandSide - blob.size);
    const uint8_t dR = static_cast<uint8_t>(randomInt(1, 7));
    const uint8_t dG = static_cast<uint8_t>(randomInt(1, 7));
    const uint8_t dB = static_cast<uint8_t>(randomInt(1, 7));
    darkenSandBlob(sandPixels, blob, px, py, dR, dG, dB);
}

void generateSand(BootScreen* bootLog) {
    // Frees the sand of an earlier call; on the first call the pointer is null and delete[] does
    // nothing.
    delete[] sandPixels;
    sandPixels = new uint8_t[sandBytes];
    uint8_t* noise = new uint8_t[sandBytes];
    for (size_t i = 0; i < sandBytes; i += 3) {
        noise[i] = static_cast<uint8_t>(randomInt(98, 158));
        noise[i + 1] = static_cast<uint8_t>(randomInt(49, 79));
        noise[i + 2] = static_cast<uint8_t>(randomInt(9, 23));
    }
    blurSand(noise, sandPixels, dotThroughContext, bootLog);
    delete[] noise;

    // Specks: the channels wrap below zero, as they always have.
    for (int n = 0; n < 2500; ++n) {
        const int y = randomInt(0, last);
        const int x = randomInt(0, last);
        uint8_t* p = &sandPixels[at(x, y)];
        p[0] = static_cast<uint8_t>(p[0] - randomInt(15, 30));
        p[1] = static_cast<uint8_t>(p[1] - randomInt(5, 10));
        p[2] = static_cast<uint8_t>(p[2] - randomInt(0, 2));
    }

    // Four groups of 13 make 52 blobs, with a progress dot before each group.
    for (int group = 0; group < 4; ++group) {
        addDot(bootLog);
        for (int n = 0; n < 13; ++n) stampSandBlob();
    }
}

uint8_t sandSlope(int8_t difference) {
    const double d = difference;
    const double sign = d > 0 ? 1.0 : (d < 0 ? -1.0 : 0.0);
    const double eased = sign * 40.0 * std::pow(std::fabs(d) / 40.0, 1.2);
    // Large differences ease past a byte's range: clamp before narrowing.
    const int value = 127 + static_cast<int>(std::trunc(eased));
    return static_cast<uint8_t>(std::clamp(value, 0, 255));
}

// Height is red plus half of green, kept as a byte: 158 and 79 give 158 + 39 = 197.
void sandHeights(const uint8_t* pixels, uint8_t* heights) {
    for (size_t i = 0; i < static_cast<size_t>(sandSide) * sandSide; ++i)
        heights[i] = static_cast<uint8_t>(pixels[i * 3] + (pixels[i * 3 + 1] >> 1));
}

// A border pixel has no neighbour on its outer side, so the slope across the border is taken
// between it and the next pixel inwards.
void sandNormalBorders(const uint8_t* heights, uint8_t* normals) {
    for (int i = 0; i < sandSide; ++i) {
        // Columns 0 and 511 (R along x) and rows 0 and 511 (G along y).
        normals[at(0, i)] = slopeBetween(height(heights, 0, i), height(heights, 1, i));
        normals[at(last, i)] = slopeBetween(height(heights, last - 1, i), height(heights, last, i));
        normals[at(i, 0) + 1] = slopeBetween(height(heights, i, 0), height(heights, i, 1));
        normals[at(i, last) + 1] = slopeBetween(height(heights, i, last - 1), height(heights, i, last));
    }
    // Blue is set for the whole map here, which is why the interior pass writes only red and
    // green.
    for (int y = 0; y < sandSide; ++y)
        for (int x = 0; x < sandSide; ++x) normals[at(x, y) + 2] = 200;
    // The border rows' R and the border columns' G are interior differences
    // along their own axis; they belong to the border pass too.
    for (int i = 1; i < last; ++i) {
        for (int y : {0, last}) normals[at(i, y)] = slopeBetween(height(heights, i - 1, y), height(heights, i + 1, y));
        for (int x : {0, last})
            normals[at(x, i) + 1] = slopeBetween(height(heights, x, i - 1), height(heights, x, i + 1));
    }
}

// Compares the two neighbours on either side of a pixel, so the loops leave out the outermost rows
// and columns.
void sandNormalInterior(const uint8_t* heights, uint8_t* normals) {
    for (int y = 1; y < last; ++y)
        for (int x = 1; x < last; ++x) {
            normals[at(x, y)] = slopeBetween(height(heights, x - 1, y), height(heights, x + 1, y));
            normals[at(x, y) + 1] = slopeBetween(height(heights, x, y - 1), height(heights, x, y + 1));
        }
}

void generateSandNormalMap(BootScreen* bootLog) {
    uint8_t* heights = new uint8_t[static_cast<size_t>(sandSide) * sandSide];
    sandHeights(sandPixels, heights);
    uint8_t* normals = new uint8_t[sandBytes];
    sandNormalBorders(heights, normals);
    addDot(bootLog);
    sandNormalInterior(heights, normals);
    createTexture(&sandNormalMap);
    // OpenGL copies the pixels during this call, so both arrays can be freed right after it.
    glTexImage2D(GL_TEXTURE_2D, 0, 3, sandSide, sandSide, 0, GL_RGB, GL_UNSIGNED_BYTE, normals);
    delete[] heights;
    delete[] normals;
}

// The sand comes first because the normal map is computed from it. A boot log gets seven dots:
// five from generateSand, one here and one between the normal map's two passes.
void generateTextures(BootScreen* bootLog) {
    generateSand(bootLog);
    addDot(bootLog);
    generateSandNormalMap(bootLog);
    if (bootLog) bootLog->endProgress();
}

void deleteSandNormalMap() { glDeleteTextures(1, &sandNormalMap); }

void freeSandTextures() {
    if (sandPixels) {
        delete[] sandPixels;
        // Cleared so that a second call, or the delete[] in generateSand, does not free the array
        // again.
        sandPixels = nullptr;
    }
    deleteSandNormalMap();
}
