#include "game/control_button.h"

#include "render/texture.h"

GLuint buttonTexture = 0;

void ControlButton::loadTexture() { ::loadTexture(&buttonTexture, "button.tvx"); }

void ControlButton::deleteTexture() { glDeleteTextures(1, &buttonTexture); }
