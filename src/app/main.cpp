#include <exception>
#include <iostream>
#include <string>

#include "app/startup.h"
#include "platform/error_box.h"

namespace {

void reportFatal(const std::string& text) {
    std::cerr << text << std::endl;
    platform::showErrorBox(text.c_str());
}

// The cycle of menus and matches. The main menu is not part of the game yet,
// so no game can be chosen: the cycle ends at once, as after "Quit game".
void runMenusAndMatches() {}

}  // namespace

int main() {
    try {
        startUp();
        runMenusAndMatches();
        shutdownApp();
    } catch (const char* message) {
        reportFatal(message);
    } catch (const std::exception& e) {
        reportFatal(std::string("Standard exception: ") + e.what());
    } catch (...) {
        reportFatal("An unknown error occurred!");
    }
    return 0;
}
