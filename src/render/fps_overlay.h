#pragma once

class FrameTimer;

// Whether the frame-rate overlay is drawn; off until start-up reads the FPS
// switch file (loadShowFps).
extern bool showFps;

// The measured rate and the lag in a 200 x 150-pixel box in the top-left
// corner, coloured by how many ticks are drawn; only when showFps is set.
void drawFpsOverlay(const FrameTimer& timer);
