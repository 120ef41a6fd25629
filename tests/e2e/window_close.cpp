#include "window_close.h"

#include <X11/Xlib.h>

namespace {

// A window may be gone between listing it and sending to it (the game closes
// quickly); Xlib's default handler would end the test process for that.
int ignoreXError(Display*, XErrorEvent*) { return 0; }

}  // namespace

// Asks every top-level window on the display to close (WM_DELETE_WINDOW), as
// a window manager's close button does; false when none was found.
bool askWindowsToClose(const std::string& displayName) {
    Display* display = XOpenDisplay(displayName.c_str());
    if (!display) return false;
    Window root = DefaultRootWindow(display), parent = 0, *children = nullptr;
    unsigned int count = 0;
    bool sent = false;
    Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XErrorHandler previous = XSetErrorHandler(ignoreXError);
    if (XQueryTree(display, root, &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count; ++i) {
            XEvent event{};
            event.xclient.type = ClientMessage;
            event.xclient.window = children[i];
            event.xclient.message_type = protocols;
            event.xclient.format = 32;
            event.xclient.data.l[0] = static_cast<long>(deleteWindow);
            event.xclient.data.l[1] = CurrentTime;
            XSendEvent(display, children[i], False, NoEventMask, &event);
            sent = true;
        }
        XFree(children);
    }
    XSync(display, False);
    XSetErrorHandler(previous);
    XCloseDisplay(display);
    return sent;
}

