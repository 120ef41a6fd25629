#pragma once
#include <GL/glew.h>

#include <vector>

#include "game/debris.h"

// The debris pieces of one board and the sprite they share.
class DebrisList {
public:
    // Loads "p2.tvx": needs the OpenGL context.
    DebrisList();
    ~DebrisList();
    DebrisList(const DebrisList&) = delete;
    DebrisList& operator=(const DebrisList&) = delete;

    void add(float x, float y);
    // Updates every piece and removes the dead ones, keeping the order of the rest.
    void update();
    // With the program that is bound.
    void draw() const;

    std::vector<Debris> pieces;
    GLuint texture = 0;
};
