// Checks the staged sound effects and music as the game will read them:
// every file the game opens is there, decodes, and is mastered the way the
// mixer expects (one loudness for effects, one for music, no clipping,
// music loops that do not click at the seam or when they start).
#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 44100;

struct Decoded {
    int channels = 0;
    long rate = 0;
    std::vector<std::vector<float>> samples;  // one vector per channel
    size_t frames() const { return samples.empty() ? 0 : samples[0].size(); }
    double seconds() const { return double(frames()) / double(rate); }
};

std::string contentPath(const std::string& relative) {
    return std::string(VORNIK_GAME_DIR) + "/content/" + relative;
}

// Decodes a whole file; fails the test (and returns empty) when it cannot.
Decoded decode(const std::string& path) {
    Decoded out;
    OggVorbis_File vf;
    if (ov_fopen(path.c_str(), &vf) != 0) {
        ADD_FAILURE() << "cannot open " << path;
        return out;
    }
    vorbis_info* info = ov_info(&vf, -1);
    out.channels = info->channels;
    out.rate = info->rate;
    out.samples.assign(size_t(out.channels), {});
    int section = 0;
    for (;;) {
        float** pcm = nullptr;
        long n = ov_read_float(&vf, &pcm, 4096, &section);
        if (n == 0) break;
        if (n < 0) {
            ADD_FAILURE() << "decode error " << n << " in " << path;
            break;
        }
        for (int c = 0; c < out.channels; ++c) out.samples[size_t(c)].insert(out.samples[size_t(c)].end(), pcm[c], pcm[c] + n);
    }
    ov_clear(&vf);
    return out;
}

// RBJ biquad, direct form I.
struct Biquad {
    double b0, b1, b2, a1, a2;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    double step(double x) {
        double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1; x1 = x; y2 = y1; y1 = y;
        return y;
    }
};

Biquad highShelf(double f0, double q, double gainDb) {
    double a = std::pow(10.0, gainDb / 40.0), w = 2 * M_PI * f0 / kRate;
    double cw = std::cos(w), alpha = std::sin(w) / (2 * q), sq = 2 * std::sqrt(a) * alpha;
    double a0 = (a + 1) - (a - 1) * cw + sq;
    return {a * ((a + 1) + (a - 1) * cw + sq) / a0, -2 * a * ((a - 1) + (a + 1) * cw) / a0,
            a * ((a + 1) + (a - 1) * cw - sq) / a0, 2 * ((a - 1) - (a + 1) * cw) / a0,
            ((a + 1) - (a - 1) * cw - sq) / a0};
}

Biquad highPass(double f0, double q) {
    double w = 2 * M_PI * f0 / kRate, cw = std::cos(w), alpha = std::sin(w) / (2 * q);
    double a0 = 1 + alpha;
    return {(1 + cw) / 2 / a0, -(1 + cw) / a0, (1 + cw) / 2 / a0, -2 * cw / a0, (1 - alpha) / a0};
}

// Per-frame K-weighted power summed over channels (the weighting of loudness meters).
std::vector<double> weightedPower(const Decoded& d) {
    std::vector<double> p(d.frames(), 0.0);
    for (const auto& ch : d.samples) {
        Biquad shelf = highShelf(1681.97, 0.7072, 4.0), hp = highPass(38.14, 0.5003);
        for (size_t i = 0; i < ch.size(); ++i) {
            double y = hp.step(shelf.step(ch[i]));
            p[i] += y * y;
        }
    }
    return p;
}

double toDb(double power) { return 10.0 * std::log10(std::max(power, 1e-12)) - 0.691; }

// Loudest 200 ms: how loud a short effect is heard.
double shortTermLoudness(const Decoded& d) {
    std::vector<double> p = weightedPower(d);
    const size_t w = kRate / 5;
    p.resize(std::max(p.size(), w), 0.0);
    double sum = 0, best = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        sum += p[i];
        if (i >= w) sum -= p[i - w];
        best = std::max(best, sum);
    }
    return toDb(best / double(w));
}

double meanLoudness(const Decoded& d) {
    std::vector<double> p = weightedPower(d);
    double sum = 0;
    for (double v : p) sum += v;
    return toDb(sum / double(p.size()));
}

float peak(const Decoded& d) {
    float m = 0;
    for (const auto& ch : d.samples)
        for (float v : ch) m = std::max(m, std::fabs(v));
    return m;
}

struct Effect {
    const char* path;
    double minSeconds, maxSeconds;
};

// Lengths follow how each sound is used: the shot repeats ten times a
// second, static3 covers the boot. The build sound is unique and plays again
// at the rebuild, 100 steps (1.67 s) after the teardown began: a longer one
// would have its tail cut off by its own replay.
const Effect kEffects[] = {
    {"sound/static3.ogg", 3.0, 6.0},   {"sound/static1.ogg", 0.3, 0.8},
    {"sound/static2.ogg", 1.0, 1.5},   {"sound/button4.ogg", 0.02, 0.2},
    {"sound/shot.ogg", 0.03, 0.15},    {"sound/build.ogg", 1.2, 1.65},
    {"sound/button3.ogg", 0.2, 1.5},   {"sound/combo1.ogg", 0.15, 0.6},
    {"sound/combo2.ogg", 0.15, 0.6},   {"sound/combo_big.ogg", 1.0, 2.5},
    {"sound/button1.ogg", 0.02, 0.2},  {"sound/button2.ogg", 0.1, 0.6},
    {"sound/static.ogg", 0.5, 1.5},
};

// Level of each 20 ms window, in dB.
std::vector<double> windowLevels(const std::vector<float>& samples) {
    const size_t w = kRate / 50;
    std::vector<double> levels;
    for (size_t at = 0; at + w <= samples.size(); at += w) {
        double sum = 0;
        for (size_t i = at; i < at + w; ++i) sum += double(samples[i]) * samples[i];
        levels.push_back(10.0 * std::log10(std::max(sum / double(w), 1e-12)));
    }
    return levels;
}

// Seconds from the last window within 6 dB of the loudest to the first window
// after it 40 dB below the loudest: how long the sound takes to die away.
double releaseSeconds(const std::vector<float>& samples) {
    std::vector<double> levels = windowLevels(samples);
    if (levels.empty()) return 0.0;
    double top = *std::max_element(levels.begin(), levels.end());
    size_t lastLoud = 0;
    for (size_t i = 0; i < levels.size(); ++i)
        if (levels[i] >= top - 6.0) lastLoud = i;
    size_t quiet = lastLoud;
    while (quiet < levels.size() && levels[quiet] > top - 40.0) ++quiet;
    return double(quiet - lastLoud) / 50.0;
}

// How periodic the sound is: the median over 46 ms frames of the highest
// normalised autocorrelation at a period of 1 to 16.7 ms (60 to 1000 Hz).
// A tone scores near 1, hiss near 0.
double pitchStrength(const std::vector<float>& samples, size_t from, size_t to) {
    const size_t frame = 2048, minLag = kRate / 1000, maxLag = kRate / 60;
    std::vector<double> scores;
    for (size_t at = from; at + frame <= std::min(to, samples.size()); at += frame) {
        double energy = 0;
        for (size_t i = at; i < at + frame; ++i) energy += double(samples[i]) * samples[i];
        if (energy <= 0) continue;
        double best = 0;
        for (size_t lag = minLag; lag <= maxLag; ++lag) {
            double sum = 0;
            for (size_t i = at; i + lag < at + frame; ++i) sum += double(samples[i]) * samples[i + lag];
            best = std::max(best, sum / energy);
        }
        scores.push_back(best);
    }
    if (scores.empty()) return 0.0;
    std::nth_element(scores.begin(), scores.begin() + long(scores.size() / 2), scores.end());
    return scores[scores.size() / 2];
}

const char* const kMusic[] = {
    "music/Dunmarle.ogg",
    "music/Pelbrook12, Hollowmar - Open Lantern remix.ogg",
    "music/quernmadlows - Cold Orbit.ogg",
    "music/Ravenet - Nivlem Droc.ogg",
};

// Every play starts a voice from silence and ends it with the last sample,
// so an effect that starts or stops away from zero clicks each time.
TEST(SoundContent, EffectsDecodeAsShortMonoClipsWithoutClipping) {
    for (const Effect& e : kEffects) {
        SCOPED_TRACE(e.path);
        Decoded d = decode(contentPath(e.path));
        ASSERT_EQ(d.channels, 1);
        EXPECT_EQ(d.rate, kRate);
        EXPECT_GE(d.seconds(), e.minSeconds);
        EXPECT_LE(d.seconds(), e.maxSeconds);
        EXPECT_LT(peak(d), 0.95f);
        EXPECT_GT(peak(d), 0.1f);
        EXPECT_LT(std::fabs(d.samples[0].front()), 0.01f);
        EXPECT_LT(std::fabs(d.samples[0].back()), 0.01f);
    }
}

TEST(SoundContent, EffectsShareOneLoudness) {
    std::vector<double> levels;
    for (const Effect& e : kEffects) levels.push_back(shortTermLoudness(decode(contentPath(e.path))));
    auto [lo, hi] = std::minmax_element(levels.begin(), levels.end());
    EXPECT_LE(*hi - *lo, 3.0) << "quietest " << kEffects[lo - levels.begin()].path << " at " << *lo
                              << " dB, loudest " << kEffects[hi - levels.begin()].path << " at " << *hi << " dB";
}

// A zap is heard as a crack and a buzz with a pitch, not as a burst of hiss.
TEST(SoundContent, ZapsBuzzOnAPitchRatherThanHiss) {
    for (const char* path : {"sound/combo1.ogg", "sound/combo2.ogg"}) {
        SCOPED_TRACE(path);
        Decoded d = decode(contentPath(path));
        ASSERT_EQ(d.channels, 1);
        EXPECT_GT(pitchStrength(d.samples[0], kRate / 100, kRate / 4), 0.5);
    }
}

// The zaps and the build end in a short tail; one that breaks off at full
// level sounds cut.
TEST(SoundContent, ZapsAndBuildDieAwayRatherThanStopping) {
    for (const char* path : {"sound/combo1.ogg", "sound/combo2.ogg", "sound/build.ogg"}) {
        SCOPED_TRACE(path);
        Decoded d = decode(contentPath(path));
        ASSERT_EQ(d.channels, 1);
        EXPECT_GE(releaseSeconds(d.samples[0]), 0.3);
    }
}

TEST(SoundContent, MusicTracksAreStereoLoopsOfTwoToFourMinutesAtOneLoudness) {
    std::vector<double> levels;
    for (const char* path : kMusic) {
        SCOPED_TRACE(path);
        Decoded d = decode(contentPath(path));
        ASSERT_EQ(d.channels, 2);
        EXPECT_EQ(d.rate, kRate);
        EXPECT_GE(d.seconds(), 90.0);
        EXPECT_LE(d.seconds(), 240.0);
        EXPECT_LT(peak(d), 0.95f);
        levels.push_back(meanLoudness(d));
    }
    auto [lo, hi] = std::minmax_element(levels.begin(), levels.end());
    EXPECT_LE(*hi - *lo, 1.5);
}

TEST(SoundContent, MusicIsQuieterThanTheEffects) {
    double music = -INFINITY;
    for (const char* path : kMusic) music = std::max(music, meanLoudness(decode(contentPath(path))));
    double effects = 0;
    for (const Effect& e : kEffects) effects += shortTermLoudness(decode(contentPath(e.path)));
    effects /= double(std::size(kEffects));
    EXPECT_LT(music, effects);
}

// The stream wraps from the last sample to the first: that step must be no
// bigger than the ordinary steps inside the track, or every loop clicks. The
// game also starts each track from silence, so the first sample must be small.
TEST(SoundContent, MusicLoopSeamIsAsSmoothAsTheTrack) {
    for (const char* path : kMusic) {
        SCOPED_TRACE(path);
        Decoded d = decode(contentPath(path));
        ASSERT_GT(d.frames(), 2u);
        for (const auto& ch : d.samples) {
            std::vector<float> steps(ch.size() - 1);
            for (size_t i = 1; i < ch.size(); ++i) steps[i - 1] = std::fabs(ch[i] - ch[i - 1]);
            std::nth_element(steps.begin(), steps.begin() + long(steps.size() * 0.99), steps.end());
            float typical = steps[size_t(steps.size() * 0.99)];
            EXPECT_LE(std::fabs(ch.front() - ch.back()), typical);
            EXPECT_LT(std::fabs(ch.front()), 0.02f);
        }
    }
}

}  // namespace
