#pragma once
#include <cstdint>
#include <string>
#include <vector>

class FrameTimer;

// The start-up log typed in the top-left corner while the game loads.
class BootScreen {
public:
    BootScreen();
    ~BootScreen();
    BootScreen(const BootScreen&) = delete;
    BootScreen& operator=(const BootScreen&) = delete;

    void addLine(const char* text);
    void addProgressDot();
    void endProgress();
    void finish();
    // Draws the log; render also shows it.
    void draw();
    void render();
    void typeLine(FrameTimer& timer);
    void typeCurrentLine();
    void addRandomLine();

    uint8_t charPos;
    uint8_t currentLine;
    std::vector<std::string> lines;
    unsigned int texture;
    uint8_t lastWasPlain;
    uint8_t jokeLineIndex;
};
