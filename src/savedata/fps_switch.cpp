/*
 * Decides whether the frame-rate overlay shows from the first byte of a small text file, which is
 * created with the overlay off when missing.
 */
#include "savedata/fps_switch.h"

#include "savedata/file_access.h"

static const char* const fpsPath = "content/fps.dat";

bool openFpsFile(InputFile& file) {
    static const char defaultText[] = "0\nChange the 0 to 1 to enable fps counter";
    // The size leaves out the string's terminating NUL, so none reaches the file.
    static const DefaultFile fpsFile = {fpsPath, reinterpret_cast<const uint8_t*>(defaultText),
                                        sizeof(defaultText) - 1, "Created new fps file",
                                        "Couldn't create new fps file!", "Couldn't open fps file!"};
    return openOrCreateFile(file, fpsFile);
}

bool isFpsCounterEnabled() {
    InputFile file;
    if (!openFpsFile(file)) return false;
    // An empty file gives no character, which is not '0': the overlay is on.
    bool enabled = file.get() != '0';
    file.close();
    return enabled;
}
