#pragma once
#include <GL/glew.h>
#include <cstdint>
#include <vector>

// Index into screenCaptures.
struct CaptureSlot {
    enum : uint8_t { Frame = 0, PreviousScreen = 1, MenuBackground = 2 };
};

// Every copy is captureTextureWidth x captureTextureHeight, taken from the
// lower-left corner of the framebuffer; only its lower-left screenWidth x
// screenHeight part holds the picture and only that part is ever drawn.
extern GLuint screenCopyTexture;
extern std::vector<GLuint> screenCaptures;

void createScreenCopyTexture();
// Copies a region of the framebuffer (window pixels, lower-left origin) to the
// same place in the texture bound to GL_TEXTURE_2D, after defining it as a
// capture-sized RGB image when it is not that size yet. The rest of the texture
// keeps whatever it held: only a copy's window part is ever drawn.
void copyFramebufferRegion(int x, int y, int width, int height);
// The same into a texture of the given size (a board's 512 x 512 copies).
void copyFramebufferRegion(int textureWidth, int textureHeight, int x, int y, int width, int height);
// Copies the frame drawn so far, clears, and draws the copy back over the
// window through the program the caller has bound (left bound).
void postProcessScreen();
// Copies the frame drawn so far (the back buffer) into the slot, creating
// missing slots first. Leaves the capture-sized viewport set.
void captureScreen(uint8_t slot);
// Nothing at all when the slot was never captured.
void drawScreenCapture(uint8_t slot);
void addScreenCapture();
void deleteScreenTextures();

// The blocking closing transition over the frame just shown: 71 frames at 60 a second.
void playScreenTransition();
// The match's fade-in pass, for frames up to 40.
void applyFadeInEffect(float frame);
