/*
 * Turns the command line into an Options value in two stages. The loop takes one flag at a time
 * with its values and checks each by itself; the tests after the loop compare options with one
 * another, so flags may come in any order. The Parse helpers return false on bad input and may
 * leave their output half written, which does not matter because ParseOptions then gives up the
 * whole Options. Each nullopt return has a message in error by then.
 */
#include "app/Options.h"

#include <algorithm>

#include <charconv>
#include <string_view>

namespace {
// A headless run is capped at about eleven and a half days of game time.
constexpr double maxSeconds = 1e6;
// This is 60,000,000 frames, the same span as maxSeconds at 60 frames a second.
constexpr long maxFrames = long(maxSeconds * 60);

// Succeeds only if the whole string is one number. from_chars stops at the first foreign
// character, so "12x" leaves p short of end, while an empty string or a value too large for T sets
// ec. Leading spaces and a plus sign are refused, and so is a minus sign for an unsigned T.
template <class T>
bool ParseNumber(std::string_view s, T* out) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, *out);
    return ec == std::errc() && p == end;
}

// stod throws on text without a number and on values out of range such as "1e999"; both become
// false here. The count in used catches trailing characters, so "2s" fails. Unlike ParseNumber
// this accepts leading spaces, "nan" and "inf", so a caller has to check the range itself.
bool ParseDouble(const std::string& s, double* out) {
    try {
        size_t used = 0;
        *out = std::stod(s, &used);
        return used == s.size();
    } catch (...) {
        return false;
    }
}

// Four whole numbers of pixels, 0 to 16384, separated by commas.
bool ParseInsets(std::string_view s, std::array<int, 4>* out) {
    for (size_t i = 0; i < 4; ++i) {
        // The first three fields must end at a comma and the fourth takes all that is left.
        // "1,2,3" therefore fails at its third field for want of a comma, and "1,2,3,4,5" at its
        // fourth, because "4,5" is not a whole number.
        const size_t comma = i < 3 ? s.find(',') : s.size();
        if (comma == std::string_view::npos) return false;
        int& v = (*out)[i];
        if (!ParseNumber(s.substr(0, comma), &v) || v < 0 || v > 16384) return false;
        s = comma < s.size() ? s.substr(comma + 1) : std::string_view();
    }
    return true;
}

bool ParseSize(std::string_view s, int* w, int* h) {
    // Splits at the first x, so "800x600x2" fails: the height would be "600x2". The limits are
    // tested only after both numbers have parsed.
    const size_t x = s.find('x');
    if (x == std::string_view::npos) return false;
    return ParseNumber(s.substr(0, x), w) && ParseNumber(s.substr(x + 1), h) && *w >= 16 && *h >= 16 &&
           *w <= 16384 && *h <= 16384;
}
}  // namespace

// The defaults and value lists in this text are written out by hand, so a change to Options or to
// the checks in ParseOptions has to be repeated here.
std::string Usage() {
    return "Archery: drag on the left half of the screen to aim and pull the bow, let go\n"
           "to shoot. Hit the centre rings before the time or the arrows run out.\n"
           "\n"
           "usage: archery [options]\n"
           "       archery save dump FILE | archery save dump --data-dir DIR\n"
           "       archery solve LevelNN [--out FILE] [--hint FILE]\n"
           "                                                  find a winning replay\n"
           "       archery levels [--jobs N] [--out-dir DIR] [--hints FILE]\n"
           "                                                  the difficulty table\n"
           "\n"
           "  --headless               run without a window at a fixed 1/60 s per frame, then\n"
           "                           print a one-line JSON summary\n"
           "  --scene NAME             start in that scene (default: the splash)\n"
           "  --frames N | --seconds S how long a headless run lasts (default 1 s)\n"
           "  --size WxH               screen size in pixels (headless default 1920x1080,\n"
           "                           window default 1280x720)\n"
           "  --screenshot FILE        headless: write the last frame as PNG\n"
           "  --ui                     headless: list the visible UI elements in the summary\n"
           "  --draw-every-frame       headless: draw every frame offscreen (to time drawing)\n"
           "  --replay FILE            headless: play pointer events from a JSON Lines file\n"
           "  --record FILE            window: record pointer events to a JSON Lines file\n"
           "  --data-dir DIR           keep saved data and preferences in DIR\n"
           "  --seed N                 seed the random numbers\n"
           "  --platform android|ios|other\n"
           "  --internet on|off\n"
           "  --ads ready|none|fail|skip|finish\n"
           "  --safe-area L,T,R,B      pixels at each edge that a notch or rounded corner hides\n"
           "  --resize-at S WxH        headless: the screen becomes W x H pixels at S seconds\n"
           "  --version                print the version\n"
           "  --help\n"
           "\n"
           "In the window: F11 or Alt+Enter toggles fullscreen; Escape goes back one screen.\n";
}

// Starts at 1 to pass over the program name. On success error is left as it was, so a caller must
// test the returned optional and not the string.
std::optional<Options> ParseOptions(int argc, char** argv, std::string* error) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        // Takes the argument after the flag and moves i past it, so that the loop does not read
        // the value as a flag of its own. The next argument counts as the value even if it begins
        // with a dash.
        auto value = [&](std::string* out) {
            if (i + 1 >= argc) {
                *error = flag + " needs a value";
                return false;
            }
            *out = argv[++i];
            return true;
        };
        std::string v;
        if (flag == "--ui") {
            o.ui = true;
        } else if (flag == "--draw-every-frame") {
            o.drawEveryFrame = true;
        } else if (flag == "--help" || flag == "-h") {
            // This only sets a field: the remaining arguments are still parsed, and a bad one
            // still fails the whole call.
            o.help = true;
        } else if (flag == "--version") {
            o.version = true;
        } else if (flag == "--headless") {
            o.headless = true;
        } else if (flag == "--scene") {
            if (!value(&v)) return std::nullopt;
            o.scene = v;
        } else if (flag == "--frames") {
            long n = 0;
            if (!value(&v)) return std::nullopt;
            if (!ParseNumber(std::string_view(v), &n) || n < 0 || n > maxFrames) {
                *error = "--frames wants a whole number of frames from 0 to " + std::to_string(maxFrames) +
                         ", not \"" + v + "\"";
                return std::nullopt;
            }
            o.frames = n;
        } else if (flag == "--seconds") {
            double s = 0;
            if (!value(&v)) return std::nullopt;
            // Written so that NaN fails too.
            if (!ParseDouble(v, &s) || !(s >= 0 && s <= maxSeconds)) {
                *error = "--seconds wants a number of seconds, not \"" + v + "\"";
                return std::nullopt;
            }
            o.seconds = s;
        } else if (flag == "--size") {
            if (!value(&v)) return std::nullopt;
            if (!ParseSize(v, &o.width, &o.height)) {
                *error = "--size wants WIDTHxHEIGHT in pixels (16 to 16384), not \"" + v + "\"";
                return std::nullopt;
            }
            o.sizeGiven = true;
        } else if (flag == "--screenshot" || flag == "--replay" || flag == "--record" || flag == "--data-dir") {
            if (!value(&v)) return std::nullopt;
            // An empty argument, such as a quoted shell variable that is not set, is refused here,
            // so none of these four options ever holds an empty path.
            if (v.empty()) {
                *error = flag + " wants a path";
                return std::nullopt;
            }
            if (flag == "--screenshot") o.screenshot = v;
            if (flag == "--replay") o.replay = v;
            if (flag == "--record") o.record = v;
            if (flag == "--data-dir") o.dataDir = v;
        } else if (flag == "--seed") {
            // The type is unsigned, so "-1" does not parse, and the largest seed accepted is
            // 18446744073709551615.
            uint64_t n = 0;
            if (!value(&v)) return std::nullopt;
            if (!ParseNumber(std::string_view(v), &n)) {
                *error = "--seed wants a whole number, not \"" + v + "\"";
                return std::nullopt;
            }
            o.seed = n;
        } else if (flag == "--platform") {
            if (!value(&v)) return std::nullopt;
            if (v == "android") o.platform = Platform::Android;
            else if (v == "ios") o.platform = Platform::IOS;
            else if (v == "other") o.platform = Platform::Other;
            else {
                *error = "--platform wants android, ios or other, not \"" + v + "\"";
                return std::nullopt;
            }
        } else if (flag == "--internet") {
            if (!value(&v)) return std::nullopt;
            if (v != "on" && v != "off") {
                *error = "--internet wants on or off, not \"" + v + "\"";
                return std::nullopt;
            }
            o.internet = v == "on";
        } else if (flag == "--ads") {
            if (!value(&v)) return std::nullopt;
            AdsMode mode{};
            if (!AdsService::ParseAdsMode(v, &mode)) {
                *error = "--ads wants ready, none, fail, skip or finish, not \"" + v + "\"";
                return std::nullopt;
            }
            o.ads = mode;
        } else if (flag == "--resize-at") {
            Options::Resize r;
            std::string size;
            // This option takes two arguments, and the order of the calls is the order on the
            // command line: first the time, then the size. If the time is missing, the second call
            // is not made.
            if (!value(&v) || !value(&size)) return std::nullopt;
            if (!ParseDouble(v, &r.at) || !(r.at >= 0 && r.at <= maxSeconds) || !ParseSize(size, &r.width, &r.height)) {
                *error = "--resize-at wants SECONDS WIDTHxHEIGHT, not \"" + v + " " + size + "\"";
                return std::nullopt;
            }
            // Repeated resizes add up, whereas a repeated --size or --scene replaces the earlier
            // value.
            o.resizes.push_back(r);
        } else if (flag == "--safe-area") {
            std::array<int, 4> insets{};
            if (!value(&v)) return std::nullopt;
            if (!ParseInsets(v, &insets)) {
                *error = "--safe-area wants LEFT,TOP,RIGHT,BOTTOM in whole pixels, not \"" + v + "\"";
                return std::nullopt;
            }
            o.safeArea = insets;
        } else {
            *error = "unknown option \"" + flag + "\"";
            return std::nullopt;
        }
    }
    // These test whether the options were given, not their values, so "--frames 0 --seconds 0" is
    // refused as well.
    if (o.frames && o.seconds) {
        *error = "give --frames or --seconds, not both";
        return std::nullopt;
    }
    if (!o.headless && (o.screenshot || o.replay)) {
        *error = "--screenshot and --replay need --headless";
        return std::nullopt;
    }
    if (!o.headless && o.drawEveryFrame) {
        *error = "--draw-every-frame needs --headless (a window draws every frame)";
        return std::nullopt;
    }
    if (!o.headless && !o.resizes.empty()) {
        *error = "--resize-at needs --headless (resize the window itself)";
        return std::nullopt;
    }
    if (o.headless && o.record) {
        *error = "--record needs the window (leave out --headless)";
        return std::nullopt;
    }
    // For a headless run the size is final at this point, either from --size or 1920x1080. At a
    // width of 1920, 960 pixels left and 960 right leave nothing and are refused, while 960 and
    // 959 leave one column and pass. Height is treated the same way with top and bottom.
    if (o.headless && o.safeArea &&
        ((*o.safeArea)[0] + (*o.safeArea)[2] >= o.width || (*o.safeArea)[1] + (*o.safeArea)[3] >= o.height)) {
        *error = "--safe-area leaves nothing of the " + std::to_string(o.width) + "x" + std::to_string(o.height) +
                 " screen";
        return std::nullopt;
    }
    // Puts the resizes in order of time, however they were given. The sort is stable, so two at
    // the same second keep their order from the command line.
    std::stable_sort(o.resizes.begin(), o.resizes.end(),
                     [](const Options::Resize& a, const Options::Resize& b) { return a.at < b.at; });
    // The defaults in Options are those of a headless run. They can be replaced for a window only
    // after the loop, since --headless or --size may be the last argument.
    if (!o.headless && !o.sizeGiven) {
        o.width = 1280;
        o.height = 720;
    }
    return o;
}
