#pragma once
#include <string>

// Input sent to a window on a display that parallel tests share can get lost or
// land in another test's window, so input tests run again in their own binary on
// an X server of their own. Returns true inside that run; outside it runs the
// given gtest filter there, records a failure if that run fails, and returns false.
bool onOwnDisplay(const std::string& gtestFilter);
