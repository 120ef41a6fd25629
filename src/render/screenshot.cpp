/*
 * Takes a screenshot in stages to spread its cost over several frames: the key press grabs the
 * pixels at once, and later update calls pick a free number, create the file, write the BMP header
 * and write the rows in two halves. step() runs the stage named by state and moves it on; after a
 * false result the caller must reset() before stepping again. pixels, out, name and the sizes
 * carry the shot from stage to stage.
 */
#include "render/screenshot.h"

#include <GL/glew.h>

#include <cerrno>
#include <fcntl.h>
#include <iostream>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/input.h"
#include "platform/window.h"
#include "render/shown_frame.h"

Screenshot screenshot;

namespace {

void put16(FILE* f, uint32_t value) {
    std::fputc(static_cast<int>(value & 0xff), f);
    std::fputc(static_cast<int>((value >> 8) & 0xff), f);
}

void put32(FILE* f, uint32_t value) {
    put16(f, value & 0xffff);
    put16(f, value >> 16);
}

// Free means no file of that name at all: a file we cannot read, or a
// dangling link, still holds its number.
bool nameIsFree(const char* name) {
    struct stat info;
    return lstat(name, &info) != 0 && errno == ENOENT;
}

}  // namespace

Screenshot::Screenshot()
    : out(nullptr), pixels(nullptr), name{}, width(0), height(0), halfRows(0), rowPadding(0),
      state(ScreenshotState::Idle), keyHeld(0), writeFailed(false) {}

Screenshot::~Screenshot() {
    finish();
    if (out) std::fclose(out);
}

void Screenshot::update() {
    InputSource& input = inputSource();
    update(input.keyDown(Key::F5) || input.keyDown(Key::F12));
}

void Screenshot::update(bool held) {
    // The pending stage runs before the key is looked at, so a new press grabs its pixels in this
    // same call and does no second stage in it.
    if (state != ScreenshotState::Idle && !step()) reset();
    if (held) {
        if (keyHeld) return;
        // A press during a shot completes it before the new frame is read.
        finish();
        step();
        keyHeld = 1;
    } else {
        keyHeld = 0;
    }
}

void Screenshot::writeRows(uint32_t from, uint32_t to) {
    for (uint32_t y = from; y < to; ++y) {
        const uint8_t* row = pixels + static_cast<size_t>(y) * width * 4;
        for (uint32_t x = 0; x < width; ++x) {
            // The pixels were read as RGBA, while a BMP stores blue, green, red; alpha is dropped.
            std::fputc(row[x * 4 + 2], out);
            std::fputc(row[x * 4 + 1], out);
            std::fputc(row[x * 4], out);
        }
        for (uint8_t p = 0; p < rowPadding; ++p) std::fputc(0, out);
    }
    if (std::ferror(out)) writeFailed = true;
}

bool Screenshot::step() {
    switch (state) {
    case ScreenshotState::Idle: {
        width = static_cast<uint32_t>(screenWidth > 0 ? screenWidth : 0);
        height = static_cast<uint32_t>(screenHeight > 0 ? screenHeight : 0);
        pixels = new uint8_t[static_cast<size_t>(width) * height * 4];
        // The picture on screen, even where the swap discarded the back buffer.
        restoreShownFrame();
        // Four bytes a pixel leave no gaps between rows under the default pack alignment, which
        // writeRows relies on for its row starts. OpenGL gives the bottom row first, as a BMP of
        // positive height wants it, so nothing is flipped.
        glReadPixels(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height), GL_RGBA, GL_UNSIGNED_BYTE,
                     pixels);
        state = ScreenshotState::Grabbed;
        return true;
    }
    case ScreenshotState::Grabbed:
        for (int n = 0; n <= 9999; ++n) {
            std::snprintf(name, sizeof name, "screenshots/%.4i.bmp", n);
            if (nameIsFree(name)) {
                state = ScreenshotState::Named;
                return true;
            }
        }
        std::cout << "Couldn't take a screenshot!" << std::endl;
        return false;
    case ScreenshotState::Named: {
        const int fd = open(name, O_WRONLY | O_CREAT | O_EXCL, 0644);
        out = fd >= 0 ? fdopen(fd, "wb") : nullptr;
        if (!out) {
            // fdopen failed after the file was created: the descriptor is still ours to close, and
            // the empty file would otherwise occupy the number.
            if (fd >= 0) {
                close(fd);
                unlink(name);
            }
            std::cout << "Couldn't make a file for a screenshot!" << std::endl;
            return false;
        }
        writeFailed = false;
        state = ScreenshotState::Opened;
        return true;
    }
    case ScreenshotState::Opened: {
        // Rows must end on a multiple of four bytes, and 3 * width + width % 4 does: width 5 gives
        // 15 + 1 = 16, width 6 gives 18 + 2 = 20.
        rowPadding = static_cast<uint8_t>(width & 3);
        const uint32_t dataSize = (3 * width + rowPadding) * height;
        std::fputc('B', out);
        std::fputc('M', out);
        // 54 is the 14-byte file header plus the 40-byte info header; the pixels follow directly.
        // A 5 x 2 picture has 32 data bytes and a file size of 86.
        put32(out, dataSize + 54);
        put32(out, 0);
        put32(out, 54);
        put32(out, 40);
        put32(out, width);
        put32(out, height);
        put16(out, 1);
        put16(out, 24);
        put32(out, 0);
        put32(out, dataSize);
        for (int i = 0; i < 4; ++i) put32(out, 0);
        if (std::ferror(out)) writeFailed = true;
        state = ScreenshotState::HeaderWritten;
        return true;
    }
    case ScreenshotState::HeaderWritten:
        halfRows = height / 2;
        writeRows(0, halfRows);
        state = ScreenshotState::HalfWritten;
        return true;
    case ScreenshotState::HalfWritten: {
        writeRows(halfRows, height);
        // Buffered bytes may fail to reach the disk only now, so the result of closing counts as
        // well. Clearing out keeps reset() from closing the file twice.
        const bool closed = std::fclose(out) == 0;
        out = nullptr;
        if (writeFailed || !closed) {
            // Never leave a broken picture behind under a shot's name.
            unlink(name);
            std::cout << "Couldn't make a file for a screenshot!" << std::endl;
        } else {
            std::cout << "Screenshot '" << name << "' taken" << std::endl;
        }
        return false;
    }
    }
    return false;
}

void Screenshot::finish() {
    if (state == ScreenshotState::Idle) return;
    while (step()) {
    }
    reset();
}

void Screenshot::reset() {
    state = ScreenshotState::Idle;
    delete[] pixels;
    pixels = nullptr;
    if (out) {
        std::fclose(out);
        out = nullptr;
    }
}
