#pragma once
#include <cstdint>
#include <cstdio>

// A shot is spread over six consecutive loop steps, one stage a step.
struct ScreenshotState {
    enum : uint8_t { Idle = 0, Grabbed = 1, Named = 2, Opened = 3, HeaderWritten = 4, HalfWritten = 5 };
};

// Saves the picture on screen as screenshots/NNNN.bmp (24-bit, bottom row
// first) under the first number that no file has, on a press of F5 or F12.
class Screenshot {
public:
    Screenshot();
    ~Screenshot();
    Screenshot(const Screenshot&) = delete;
    Screenshot& operator=(const Screenshot&) = delete;

    // Once per loop step, after the frame has been shown.
    void update();
    // The same with the key state given: held is F5 or F12 down this step.
    void update(bool held);
    // Does the current stage; false when the shot is complete or has failed.
    bool step();
    // Completes a shot in progress at once.
    void finish();
    void reset();

    // The file being written; made with exclusive creation so that no
    // existing file is ever overwritten.
    FILE* out;
    uint8_t* pixels;
    char name[24];
    uint32_t width;
    uint32_t height;
    uint32_t halfRows;
    uint8_t rowPadding;
    uint8_t state;
    uint8_t keyHeld;

private:
    void writeRows(uint32_t from, uint32_t to);
    // A write that failed anywhere in the file; reported when it is closed.
    bool writeFailed;
};

extern Screenshot screenshot;
