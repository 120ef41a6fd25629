/*
 * Runs throwing functions through runReportingFatalErrors and checks that the message reaches both
 * std::cerr, with a line end, and the error box, exactly once. A hook collects the box texts in a
 * shared vector, and std::cerr is pointed at a local buffer during the call. A function that
 * returns normally must leave both empty.
 */
#include "app/fatal_errors.h"

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/error_box.h"

namespace {

std::vector<std::string> boxes;
void recordBox(const char* text) { boxes.emplace_back(text); }

void throwsGlfwMessage() { throw "Couldn't initialize GLFW!"; }
void throwsWindowMessage() { throw "Couldn't create window!"; }
void indexesPastTheEnd() {
    std::vector<int> v(3);
    (void)v.at(3);
}
void throwsSomethingElse() { throw 42; }
void runsCleanly() {}

TEST(FatalErrors, EachKindIsWrittenToStderrAndShownInTheBox) {
    // The range message is the wording of libstdc++ for at(3) on three elements; another standard
    // library words it differently.
    const struct {
        void (*body)();
        const char* text;
    } cases[] = {
        {throwsGlfwMessage, "Couldn't initialize GLFW!"},
        {throwsWindowMessage, "Couldn't create window!"},
        {indexesPastTheEnd,
         "Standard exception: vector::_M_range_check: __n (which is 3) >= this->size() (which is 3)"},
        {throwsSomethingElse, "An unknown error occurred!"},
    };
    platform::setErrorBoxHook(recordBox);
    for (const auto& c : cases) {
        boxes.clear();
        std::stringstream err;
        std::streambuf* old = std::cerr.rdbuf(err.rdbuf());
        runReportingFatalErrors(c.body);
        // Restored before the checks, because a failing ASSERT leaves the test and std::cerr would
        // keep pointing at a destroyed buffer.
        std::cerr.rdbuf(old);
        EXPECT_EQ(err.str(), std::string(c.text) + "\n");
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0], c.text);
    }

    boxes.clear();
    std::stringstream err;
    std::streambuf* old = std::cerr.rdbuf(err.rdbuf());
    runReportingFatalErrors(runsCleanly);
    std::cerr.rdbuf(old);
    EXPECT_EQ(err.str(), "");
    EXPECT_TRUE(boxes.empty());
    platform::setErrorBoxHook(nullptr);
}

}  // namespace
