#include "app/display_change.h"

#include <iostream>

#include "game/control_button.h"
#include "platform/window.h"
#include "render/sand.h"
#include "render/screen_capture.h"
#include "render/shader_programs.h"
#include "render/text.h"

namespace {

// What lives in the old context goes with it; the sand pixels stay in memory.
void releaseShellResources() {
    unloadFont();
    ControlButton::deleteTexture();
    deleteSandNormalMap();
    deleteScreenTextures();
}

void rebuildShellResources() {
    std::cout << std::endl;
    initBasicShader();
    loadShaders(nullptr);
    loadFont();
    ControlButton::loadTexture();
    generateSandNormalMap(nullptr);
    createScreenCopyTexture();
}

}  // namespace

void installWindowRebuild() { setContextSteps(releaseShellResources, rebuildShellResources); }
