#pragma once
#include <GL/glew.h>
#include <cstdint>

#include "frontend/button_list.h"
#include "frontend/menu_cursor.h"

class Sound;

// The in-game pause menu: freezes the frame on screen, shows a black band with
// four buttons over it and runs its own loop until the player resumes or picks
// another way out. The match reads the choice, a MatchResult, with result().
class PauseMenu {
public:
    // Captures the frame, builds the menu and runs it to the end.
    PauseMenu();
    // Builds the menu without capturing, making a texture or running, so the
    // steps can be driven one at a time with no window.
    struct NoWindow {};
    explicit PauseMenu(NoWindow);
    ~PauseMenu();
    PauseMenu(const PauseMenu&) = delete;
    PauseMenu& operator=(const PauseMenu&) = delete;

    uint8_t result() const;
    void run();
    // Input, sounds and the cursor of one loop step; true when the loop ends
    // after this step.
    bool step();
    void draw(uint32_t counter);

    Sound* selectSound;
    Sound* staticSound;
    ButtonList* buttons;
    MenuCursor cursor;
    GLuint bandTexture;
    uint8_t resultCode;
    int16_t virtualWidth;

    // Loop state, kept between steps.
    uint8_t selected;
    uint32_t counter;  // rises while open, falls after Resume: the fade
    bool closing;
    // Set until the keys that moved or activated have been released.
    bool navigationLatch;
    bool activationLatch;

private:
    // The fields both constructors start from, before anything is built.
    struct Unbuilt {};
    explicit PauseMenu(Unbuilt);
    void build();
};
