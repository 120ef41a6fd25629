#pragma once
#include <GL/glew.h>
#include <cstdint>

class BootScreen;

// The generated ground: 512 x 512 RGB, row 0 first (texture row 0).
constexpr int sandSide = 512;
constexpr size_t sandBytes = static_cast<size_t>(sandSide) * sandSide * 3;

// Made once at start-up, kept across window rebuilds, freed at teardown.
extern uint8_t* sandPixels;
// The normal map the lit pass samples on texture unit 1.
extern GLuint sandNormalMap;

// Both buffers with their boot-log dots (bootLog may be null: no dots).
void generateTextures(BootScreen* bootLog);
void generateSand(BootScreen* bootLog);
void stampSandBlob();
void generateSandNormalMap(BootScreen* bootLog);
void deleteSandNormalMap();
void freeSandTextures();

// The pixel work, free of OpenGL and of the random source.

// The soft blur of the noise; each neighbour outside the picture is the border pixel.
// afterRow225, when given, runs once row 225 is done (the boot log's dot).
void blurSand(const uint8_t* noise, uint8_t* out, void (*afterRow225)(void*) = nullptr, void* context = nullptr);

struct SandBlob {
    int size;            // side of the square box
    float vertices[36][2];  // box coordinates
};
// The blob polygon of radius r with one radius factor per vertex.
SandBlob makeSandBlob(float r, const float factors[36]);
// Even-odd test of the whole box point (x, y).
bool insideSandBlob(const SandBlob& blob, float x, float y);
// Darkens the blob's pixels with its box at (px, py); channels floor at 0.
void darkenSandBlob(uint8_t* pixels, const SandBlob& blob, int px, int py, uint8_t dR, uint8_t dG, uint8_t dB);

// 127 plus the eased, signed height difference, clamped to a byte.
uint8_t sandSlope(int8_t difference);
// H = R + (G >> 1), one byte a pixel.
void sandHeights(const uint8_t* pixels, uint8_t* heights);
// R along x, G along the rows, B = 200: the border rows and columns (one-sided
// differences) and the interior, split so the boot log can show a dot between.
void sandNormalBorders(const uint8_t* heights, uint8_t* normals);
void sandNormalInterior(const uint8_t* heights, uint8_t* normals);
