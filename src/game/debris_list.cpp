/*
 * Keeps a board's debris moving and draws it with one shared sprite.
 */
#include "game/debris_list.h"

#include "render/texture.h"

DebrisList::DebrisList() { loadTexture(&texture, "p2.tvx"); }

DebrisList::~DebrisList() { glDeleteTextures(1, &texture); }

void DebrisList::add(float x, float y) { pieces.emplace_back(x, y); }

void DebrisList::update() {
    // The index stays put after an erase, because the next piece has moved into that slot.
    size_t i = 0;
    while (i < pieces.size()) {
        if (pieces[i].update()) {
            i += 1;
        } else {
            pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

void DebrisList::draw() const {
    glBindTexture(GL_TEXTURE_2D, texture);
    for (const Debris& piece : pieces) piece.draw();
    // Pieces leave their fading alpha behind.
    glColor4f(1, 1, 1, 1);
}
