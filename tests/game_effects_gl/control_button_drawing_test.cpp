/*
 * Draws one button with a label and one without, then tells them apart by counting dark pixels.
 * The shared cap texture has to be loaded before the first draw, and is gone after deleteTexture.
 */
#include "effects_gl.h"
#include "game/control_button.h"
#include "render/drawing.h"

namespace {

class ControlButtonDrawing : public EffectsGl {};

TEST_F(ControlButtonDrawing, CapWithItsLabelInTheHudSpace) {
    clear(0.2f);
    ControlButton::loadTexture();
    const ControlButton labelled(10, 563, '0', '0');
    const ControlButton blank(106, 563, 0, 0, 0, 0, 800, 600);
    labelled.draw();
    blank.draw();
    save("control_buttons.png");
    expectWhite();
    // The light cap over the dark screen, with a dark label stroke on the labelled one only.
    const int background = green(pixel(5, 500));
    EXPECT_GT(green(pixel(14, 580)), background + 100);
    int labelDark = 0, blankDark = 0;
    for (int y = 568; y < 590; ++y)
        for (int x = 18; x < 34; ++x) {
            // The blank button lies 96 units further right, so x + 96 samples the same spot of its
            // cap.
            labelDark += green(pixel(x, y)) < 80;
            blankDark += green(pixel(x + 96, y)) < 80;
        }
    EXPECT_GT(labelDark, 15);
    EXPECT_EQ(blankDark, 0);
    ControlButton::deleteTexture();
    EXPECT_FALSE(glIsTexture(buttonTexture));
}

}  // namespace
