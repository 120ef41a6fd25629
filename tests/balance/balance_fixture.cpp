/*
 * Sets up what the balancing tests share: a fixed screen layout, map files in a temporary game
 * folder, and batch options that point at that folder. The work is done in constructors so that a
 * derived fixture can already write maps in its own.
 */
#include "balance_fixture.h"

#include <fstream>

#include "platform/window.h"

BalanceTest::BalanceTest() { setScreenSize(1000, 600); }

BalanceTest::~BalanceTest() { setScreenSize(0, 0); }

// The format is positional, so values must keep their order. The path is relative and relies on
// the temporary folder being the working directory, while options gives the full path. int(number)
// prints a digit where a uint8_t would print a character.
void BalanceTest::writeMap(uint8_t number, const TestMapLines& m) {
    std::ofstream f("content/maps/map" + std::to_string(number) + ".txt");
    f << "Test map " << int(number) << "\n"
      << m.speedUp << "\n" << m.baseHp << "\n" << m.hpInc << "\n0.5\n0.00001\n" << m.interval << "\n"
      << m.intervalInc << "\n" << m.minInterval << "\n5\n" << m.waveLength << "\n" << m.pauseLength << "\n"
      << m.waveCount << "\n0\n" << m.damage << "\n28\n280\n-1\n0.4\n0.45\n1.35\n0.8\n0.8\n0.75\n0.6\n0.7\n"
      << m.target << "\n" << m.unlock << "\n";
}

BatchOptions BalanceTest::options(unsigned processes) const {
    BatchOptions o;
    o.mapDir = dir.path() + "/content/maps";
    o.processes = processes;
    return o;
}

QuietOutput::QuietOutput() {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
}

// Ends both captures and drops the text, also when a failed ASSERT leaves the scope early.
QuietOutput::~QuietOutput() {
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
}
