/*
 * Runs the program body and turns whatever it throws into a line of text and a message box, then
 * returns normally.
 */
#include "app/fatal_errors.h"

#include <exception>
#include <iostream>
#include <string>

#include "platform/error_box.h"

namespace {

void reportFatal(const std::string& text) {
    std::cerr << text << std::endl;
    platform::showErrorBox(text.c_str());
}

}  // namespace

void runReportingFatalErrors(void (*body)()) {
    try {
        // Thrown string literals arrive as const char*, outside std::exception, so they have a
        // handler of their own.
        body();
    } catch (const char* message) {
        reportFatal(message);
    } catch (const std::exception& e) {
        reportFatal(std::string("Standard exception: ") + e.what());
    } catch (...) {
        reportFatal("An unknown error occurred!");
    }
}
