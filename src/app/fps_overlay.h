#pragma once

class FrameTimer;

// Whether the frame-rate overlay is drawn; off until loadShowFps.
extern bool showFps;

// Reads the FPS switch file; once, at start-up.
void loadShowFps();

// The measured rate and the lag in a 200 x 150-pixel box in the top-left
// corner, coloured by how many ticks are drawn; only when showFps is set.
void drawFpsOverlay(const FrameTimer& timer);
