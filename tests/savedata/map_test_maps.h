#pragma once
#include <string>
#include <vector>

// A complete, valid map: the title and one value line for each of lines 2-28,
// every value with a comment behind it.
inline std::vector<std::string> sampleMapLines() {
    return {
        "Sample Dunes",
        "516 speed-up",
        "2.5 base hp",
        "0.0003 hp growth",
        "0.6 base speed",
        "0.00001 speed growth",
        "24 interval",
        "-0.0008 interval change",
        "12 min interval",
        "8 big percent",
        "2000 wave length",
        "600 pause length",
        "4 waves",
        "1 rival mode",
        "4.5 damage",
        "32 reload",
        "240 range",
        "-0.5 light x",
        "0.75 light y",
        "0.8 light z",
        "1.1 light red",
        "0.9 light green",
        "0.7 light blue",
        "0.55 ambient red",
        "0.5 ambient green",
        "0.6 ambient blue",
        "6000 target score",
        "310 unlock points",
    };
}

inline std::string joinMapLines(const std::vector<std::string>& lines, const std::string& lineEnd = "\n") {
    std::string text;
    for (const std::string& line : lines) text += line + lineEnd;
    return text;
}
