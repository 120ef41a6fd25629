#pragma once
#include <cstddef>
#include <vector>

// Feeds the game's generator the given raw values (0..32767) in turn, 0 past the end; restores the
// seeded generator when it goes.
class RandomScript {
public:
    explicit RandomScript(const std::vector<int>& values);
    ~RandomScript();
    RandomScript(const RandomScript&) = delete;
    RandomScript& operator=(const RandomScript&) = delete;

    // Draws taken so far.
    size_t used() const;
};
