// Counts the frames a window is shown for a number of seconds and prints
// "frames N seconds S". Every frame the game swaps reaches the X server as one
// image put into the window, which the Damage extension reports.
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

double now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

bool badWindow = false;

int noteError(Display*, XErrorEvent* error) {
    if (error->error_code == BadWindow || error->error_code == BadDrawable) badWindow = true;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: vornik_frame_counter WINDOW_ID SECONDS\n");
        return 2;
    }
    const Window target = std::strtoul(argv[1], nullptr, 0);
    const double seconds = std::atof(argv[2]);
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "vornik_frame_counter: no display\n");
        return 1;
    }
    int eventBase = 0, errorBase = 0;
    if (!XDamageQueryExtension(display, &eventBase, &errorBase)) {
        std::fprintf(stderr, "vornik_frame_counter: the X server has no Damage extension\n");
        return 1;
    }
    XSetErrorHandler(noteError);
    // Raw rectangles: one event per drawing request, whatever the region held before.
    XDamageCreate(display, target, XDamageReportRawRectangles);
    XSync(display, False);
    if (badWindow) {
        std::fprintf(stderr, "vornik_frame_counter: no window %s\n", argv[1]);
        return 1;
    }

    long frames = 0;
    const double start = now();
    const double end = start + seconds;
    pollfd connection = {ConnectionNumber(display), POLLIN, 0};
    for (double t = start; t < end && !badWindow; t = now()) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type != eventBase + XDamageNotify) continue;
            // A frame put in several rectangles reports the last one with more unset.
            if (!reinterpret_cast<XDamageNotifyEvent*>(&event)->more) ++frames;
        }
        poll(&connection, 1, static_cast<int>((end - t) * 1000) + 1);
    }
    const double elapsed = now() - start;
    std::printf("frames %ld seconds %.3f\n", frames, elapsed);
    XCloseDisplay(display);
    return badWindow ? 1 : 0;
}
