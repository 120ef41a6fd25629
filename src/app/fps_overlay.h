#pragma once

class FrameTimer;

// Whether the frame-rate overlay is drawn; off until loadShowFps.
extern bool showFps;

// Reads the FPS switch file; once, at start-up.
void loadShowFps();
