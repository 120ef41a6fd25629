#include "savedata/fps_switch.h"

#include <cstring>
#include <iostream>

#include "savedata/file_access.h"

static const char* const fpsPath = "content/fps.dat";

bool openFpsFile(std::ifstream& file) {
    file.open(fpsPath, std::ios::in | std::ios::binary);
    if (file.good()) return true;
    file.close();
    if (fileIsMissing(fpsPath)) {
        static const char defaultText[] = "0\nChange the 0 to 1 to enable fps counter";
        if (createFileExclusively(fpsPath, reinterpret_cast<const uint8_t*>(defaultText),
                                  std::strlen(defaultText))) {
            std::cout << "Created new fps file" << std::endl;
        } else {
            std::cerr << "Couldn't create new fps file!" << std::endl;
        }
        file.clear();
        file.open(fpsPath, std::ios::in | std::ios::binary);
        if (file.good()) return true;
    }
    std::cerr << "Couldn't open fps file!" << std::endl;
    return false;
}

bool isFpsCounterEnabled() {
    std::ifstream file;
    if (!openFpsFile(file)) return false;
    // An empty file gives no character, which is not '0': the overlay is on.
    bool enabled = file.get() != '0';
    file.close();
    return enabled;
}
