#pragma once
#include <string>
#include <vector>

// Small OGG Vorbis fixtures made at test time.

// Interleaved samples in -1..1. Returns false if the file could not be made.
bool writeOgg(const std::string& path, int channels, long rate, const std::vector<float>& samples);

// A mono sine of an exact number of cycles per second.
std::vector<float> sineWave(double frequency, float amplitude, double seconds, long rate);

// A mono sine whose amplitude steps up every stepSeconds: step k has
// amplitude (k + 1) * stepAmplitude, so the level tells the position.
std::vector<float> amplitudeSteps(double frequency, float stepAmplitude, int steps,
                                  double stepSeconds, long rate);

std::vector<unsigned char> readBytes(const std::string& path);
void writeBytes(const std::string& path, const std::vector<unsigned char>& bytes);

// Rewrites the granule position (the sample count) of the last page and fixes
// its checksum, so the file claims the given length.
bool setLastGranule(const std::string& path, long long granule);
