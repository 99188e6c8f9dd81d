#pragma once
// The command line of the archery binary.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/ads/AdsService.h"
#include "core/platform/Application.h"

struct Options {
    bool help = false;
    bool version = false;
    bool headless = false;
    bool ui = false;  // headless: list the visible UI elements in the summary
    bool drawEveryFrame = false;  // headless: draw each frame offscreen, as a phone would
    std::optional<std::string> scene;
    std::optional<long> frames;
    std::optional<double> seconds;
    int width = 1920;   // --size; the window's default is smaller (see ParseOptions)
    int height = 1080;
    bool sizeGiven = false;
    std::optional<std::string> screenshot;
    std::optional<std::string> replay;
    std::optional<std::string> record;
    std::optional<std::string> dataDir;
    std::optional<uint64_t> seed;
    std::optional<Platform> platform;
    std::optional<bool> internet;
    std::optional<AdsMode> ads;
    std::optional<std::array<int, 4>> safeArea;  // --safe-area: left, top, right, bottom pixels
    struct Resize {
        double at = 0.0;  // seconds of run time
        int width = 0, height = 0;
    };
    std::vector<Resize> resizes;  // --resize-at, headless: the screen changes size mid-run
};

/// Parses argv; nullopt with `error` set for an unknown flag or a bad value.
std::optional<Options> ParseOptions(int argc, char** argv, std::string* error);
/// The usage text.
std::string Usage();
