/*
 * Moves the X keyboard focus over a connection opened for each call, either onto a viewable
 * top-level window or onto none at all.
 */
#include "window_focus.h"

#include <X11/Xlib.h>

namespace {

bool setFocus(const std::string& displayName, bool toGame) {
    Display* display = XOpenDisplay(displayName.c_str());
    if (!display) return false;
    Window root = DefaultRootWindow(display), parent = 0, *children = nullptr;
    unsigned int count = 0;
    Window target = None;
    if (toGame && XQueryTree(display, root, &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count; ++i) {
            XWindowAttributes attributes;
            // Focusing an unviewable window is a BadMatch error; of several viewable ones the last
            // listed, the topmost, wins.
            if (XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable)
                target = children[i];
        }
        XFree(children);
    }
    if (toGame && target == None) {
        XCloseDisplay(display);
        return false;
    }
    // With None as the focus, the server discards keystrokes until a new focus is set.
    XSetInputFocus(display, target, RevertToNone, CurrentTime);
    XSync(display, False);
    XCloseDisplay(display);
    return true;
}

}  // namespace

bool takeFocusAway(const std::string& displayName) { return setFocus(displayName, false); }

bool focusGameWindow(const std::string& displayName) { return setFocus(displayName, true); }
