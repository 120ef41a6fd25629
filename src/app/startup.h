#pragma once

// Brings the whole game up before the first menu, typing the real loading
// steps into the boot log. Throws "Couldn't initialize GLFW!" and lets
// "Couldn't create window!" pass; without OpenGL 2.0 it shows a farewell
// screen and ends the process with exit code 0.
void startUp();

// Releases what startUp built, in a fixed order.
void shutdownApp();

// Of the settings file's saved size (width 0 = Auto), whether it must be reset
// to Auto because the screen does not offer it.
bool savedResolutionUnavailable(int savedWidth, int savedHeight);

// Reads the FPS switch file into showFps; once, at start-up.
void loadShowFps();
