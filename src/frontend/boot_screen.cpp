#include "frontend/boot_screen.h"

#include <GL/glew.h>

#include <iostream>

#include "core/frame_timer.h"
#include "core/math_functions.h"
#include "frontend/boot_lines.h"
#include "platform/window.h"
#include "render/drawing.h"
#include "render/loop_tail.h"
#include "render/shown_frame.h"
#include "render/text.h"
#include "render/texture.h"

BootScreen::BootScreen()
    : charPos(0), currentLine(0), texture(0), lastWasPlain(0),
      jokeLineIndex(static_cast<uint8_t>(randomInt(10, 29))) {
    GLuint name = 0;
    createTextureNearest(&name);
    texture = name;
}

BootScreen::~BootScreen() {
    GLuint name = texture;
    glDeleteTextures(1, &name);
    std::cout << std::endl << std::endl << std::endl;
    std::cout << "This next thing is just for fun" << std::endl;
    std::cout << "This is the stuff you see when the program starts:" << std::endl;
    std::cout << std::endl;
    for (uint8_t i = 0; i < lines.size() && i < 255; ++i) std::cout << lines[i] << std::endl;
    std::cout << std::endl;
}

void BootScreen::addLine(const char* text) {
    lines.emplace_back(text);
    typeCurrentLine();
}

void BootScreen::addProgressDot() {
    // Callers always add a titled line first; an empty log or an empty last
    // line is a standard index error.
    std::string& last = lines.at(lines.size() - 1);
    if (last.at(0) == '.') {
        last += ".";
    } else {
        lines.emplace_back(".");
    }
    charPos += 1;
    render();
    FrameTimer(1000).sync();
}

void BootScreen::endProgress() {
    lines.at(lines.size() - 1) += ".";
    typeCurrentLine();
    FrameTimer(10).sync();
}

void BootScreen::finish() {
    while (lines.size() < 30) addRandomLine();
    lines.emplace_back("Pellam by Orvo Talmik");

    FrameTimer typing(150);
    while (currentLine < lines.size()) typeLine(typing);

    // With no line left, each typeLine moves the whole log up one row.
    FrameTimer scroll(50);
    for (int i = 0; i < 14; ++i) {
        // The menu's first screen fades in over the last frame.
        if (i == 13) keepNextShownFrame();
        typeLine(typing);
        scroll.sync();
    }

    FrameTimer hold(1);
    hold.sync();
}

void BootScreen::render() {
    draw();
    presentFrame();
}

void BootScreen::draw() {
    glViewport(0, screenHeight - 256, 256, 256);
    setOrtho(256, 256);
    glClear(GL_COLOR_BUFFER_BIT);

    // The line being typed sits in the bottom row; the fifteen before it fill
    // the rows above, older ones lie above the box.
    for (int i = 0; i <= currentLine; ++i) {
        if (static_cast<size_t>(i) >= lines.size()) break;
        const std::string& line = lines[static_cast<size_t>(i)];
        if (i < currentLine) {
            drawText(line.c_str(), 16, static_cast<float>((i + 15 - currentLine) * 16), 16, TextAlign::Left);
        } else {
            std::string typed = line.substr(0, charPos);
            drawText(typed.c_str(), 16, 240, 16, TextAlign::Left);
        }
    }

    // Drawn small, shown at twice the size with hard pixel edges.
    glBindTexture(GL_TEXTURE_2D, texture);
    glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 0, screenHeight - 256, 256, 256, 0);
    glViewport(0, screenHeight - 512, 512, 512);
    drawTexture(texture, 0, 0, 256, 256);
}

void BootScreen::typeLine(FrameTimer& timer) {
    if (currentLine < lines.size()) {
        const size_t length = lines[currentLine].size();
        const LoopTail tail = LoopTail::showAndWait();
        // Two characters a tick; a slow machine skips drawing, never typing.
        while (charPos < length) {
            charPos += 2;
            const bool drawn = timer.shouldDraw();
            if (drawn) draw();
            tail.end(timer, drawn);
        }
    }
    charPos = 0;
    currentLine += 1;
    render();
}

void BootScreen::typeCurrentLine() {
    FrameTimer timer(150);
    typeLine(timer);
}

void BootScreen::addRandomLine() { lines.push_back(inventBootLine(lines.size(), jokeLineIndex, lastWasPlain)); }
