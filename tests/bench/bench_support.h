#pragma once
// What the benchmarks share: output kept quiet while they build what the game builds, and a
// reference of plain CPU work that no change to the game moves.
#include <iostream>
#include <streambuf>

// Standard output and error go nowhere while one lives (shader logs, missing images).
class Silence : public std::streambuf {
public:
    Silence() : out(std::cout.rdbuf(this)), err(std::cerr.rdbuf(this)) {}
    ~Silence() override {
        std::cout.rdbuf(out);
        std::cerr.rdbuf(err);
    }

protected:
    int overflow(int c) override { return c; }

private:
    std::streambuf* out;
    std::streambuf* err;
};

// Sorts 4096 integers of a fixed sequence.
void referenceWork();
