#include "screen_reading.h"

#include <algorithm>
#include <cstdlib>

#include "game/player.h"

namespace {

struct Rgb {
    int r, g, b;
};

Rgb at(const Picture& p, int x, int y) {
    const unsigned char* c =
        reinterpret_cast<const unsigned char*>(p.bytes.data()) + (static_cast<size_t>(y) * p.width + x) * 3;
    return {c[0], c[1], c[2]};
}

// Share of the pixels in the box (fractions of the window, y from the top)
// for which `test` holds, every second pixel each way.
template <class Test>
double share(const Picture& p, double x0, double y0, double x1, double y1, Test test) {
    const int left = std::max(0, static_cast<int>(x0 * p.width));
    const int right = std::min(p.width, static_cast<int>(x1 * p.width));
    const int top = std::max(0, static_cast<int>(y0 * p.height));
    const int bottom = std::min(p.height, static_cast<int>(y1 * p.height));
    size_t hits = 0, all = 0;
    for (int y = top; y < bottom; y += 2)
        for (int x = left; x < right; x += 2) {
            ++all;
            if (test(at(p, x, y))) ++hits;
        }
    return all == 0 ? 0 : static_cast<double>(hits) / static_cast<double>(all);
}

bool lit(const Rgb& c) { return c.r + c.g + c.b > 90; }
bool white(const Rgb& c) { return c.r + c.g + c.b > 450; }
// The title's glow and letters: red and green up, blue low.
bool orange(const Rgb& c) { return c.r > 150 && c.g > 60 && c.g < 210 && c.b < 110 && c.r > c.g + 30; }
// The menu text: white labels, red locked maps.
bool text(const Rgb& c) { return white(c) || (c.r > 150 && c.g < 90 && c.b < 90); }
bool cursorRed(const Rgb& c) { return c.r > 90 && c.g < 50 && c.b < 50; }

}  // namespace

bool showsEndText(const Picture& p) {
    const double litAbove = brightShare(p, 0, 0, p.width, p.height * 3 / 10, 320);
    const double litBelow = brightShare(p, 0, p.height * 6 / 10, p.width, p.height, 320);
    const double words = brightShare(p, p.width / 4, p.height * 3 / 10, p.width * 3 / 4, p.height * 6 / 10, 600);
    return litAbove < 0.02 && litBelow < 0.02 && words > 0.03;
}

bool showsPauseMenu(const Picture& p) {
    const double dark = 1 - brightShare(p, 0, p.height * 3 / 10, p.width, p.height * 7 / 10, 150);
    const double labels = brightShare(p, p.width * 2 / 5, p.height * 7 / 20, p.width * 3 / 5, p.height * 13 / 20, 600);
    // The end veil with its text looks much the same, but has no cursor.
    static const std::vector<float> rows = {225, 275, 325, 375};
    return dark > 0.75 && labels > 0.02 && cursorRow(p, rows) >= 0;
}

bool showsStatic(const Picture& p) {
    if (!p.ok()) return false;
    // A drawn picture has hardly a pixel that stands out from both its
    // neighbours (one in a hundred at most, on the sand); static, even the
    // first faint static of the outro, has several in a hundred.
    size_t spikes = 0, all = 0;
    for (int y = 0; y < p.height; y += 2)
        for (int x = 1; x + 1 < p.width; x += 2) {
            const int v = p.value(x, y), before = p.value(x - 1, y), after = p.value(x + 1, y);
            ++all;
            if ((v - before > 60 && v - after > 60) || (before - v > 60 && after - v > 60)) ++spikes;
        }
    return spikes > all / 25;
}

bool showsBoard(const Picture& p) {
    if (!p.ok() || showsStatic(p) || showsPauseMenu(p)) return false;
    return share(p, 0, 0.4, 1, 0.6, lit) > 0.4;
}

bool showsScore(const Picture& p) {
    if (!p.ok()) return false;
    // The bar fills from its right end (at 785 of the board's 800 x 600 HUD)
    // in a colour from red to green; it is white while the score is 0, and
    // the score's black digits stand on it either way.
    const BoardViewport view = boardViewport(PlayerSlot::Single, static_cast<int16_t>(p.width),
                                             static_cast<int16_t>(p.height));
    const double left = (view.x + 772.0 * view.w / 800) / p.width;
    const double right = (view.x + 783.0 * view.w / 800) / p.width;
    const double top = (p.height - view.y - view.h + 20.0 * view.h / 600) / p.height;
    const double bottom = (p.height - view.y - view.h + 50.0 * view.h / 600) / p.height;
    return share(p, left, top, right, bottom, [](const Rgb& c) { return c.r + c.g > 200 && c.b < 80; }) > 0.15;
}

bool showsMainScreen(const Picture& p) {
    if (!p.ok() || share(p, 0, 0, 1, 1, lit) > 0.2 || showsStatic(p)) return false;
    return share(p, 0.3, 0.03, 0.7, 0.21, orange) > 0.01;
}

bool showsMapSelect(const Picture& p) {
    if (!p.ok() || share(p, 0, 0, 1, 1, lit) > 0.2 || showsStatic(p) || showsMainScreen(p) || showsEndText(p))
        return false;
    return share(p, 0.05, 0.3, 0.25, 0.8, text) > 0.01;
}

bool showsSameScreen(const Picture& a, const Picture& b) {
    if (!a.ok() || a.width != b.width || a.height != b.height) return false;
    // A menu's glowing cursor is the only thing that moves on a still menu:
    // well under a hundredth of the window.
    size_t changed = 0, all = 0;
    for (int y = 0; y < a.height; y += 2)
        for (int x = 0; x < a.width; x += 2) {
            ++all;
            if (std::abs(a.value(x, y) - b.value(x, y)) > 60) ++changed;
        }
    return changed * 50 < all;
}

int cursorRow(const Picture& p, const std::vector<float>& rowsY) {
    if (!p.ok()) return -1;
    // Window pixels per unit of the 600-unit space.
    const double unit = p.height / 600.0;
    int best = -1;
    size_t bestCount = 0;
    for (size_t row = 0; row < rowsY.size(); ++row) {
        const int top = std::max(0, static_cast<int>((rowsY[row] - 12) * unit));
        const int bottom = std::min(p.height, static_cast<int>((rowsY[row] + 12) * unit));
        size_t count = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < p.width; ++x)
                if (cursorRed(at(p, x, y))) ++count;
        if (count > bestCount) {
            bestCount = count;
            best = static_cast<int>(row);
        }
    }
    // A resting cursor has some 2800 red pixels in a 1000 x 600 window; one
    // gliding between rows has fewer on either.
    return bestCount > static_cast<size_t>(1500 * unit * unit) ? best : -1;
}
