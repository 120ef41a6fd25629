/*
 * Reruns the test binary through a shell under xvfb-run, with an environment variable marking the
 * inner run so that it does not start another one.
 */
#include "support/own_display.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

bool onOwnDisplay(const std::string& gtestFilter) {
    if (std::getenv("VORNIK_OWN_DISPLAY")) return true;
    const std::string command = "VORNIK_OWN_DISPLAY=1 xvfb-run -a -s \"-screen 0 1024x768x24\" " +
                                std::filesystem::read_symlink("/proc/self/exe").string() +
                                " --gtest_filter=" + gtestFilter;
    EXPECT_EQ(std::system(command.c_str()), 0) << "the input test failed on its own display";
    return false;
}
