// The window backend's reading of SDL's events, fed by SDL_PushEvent into a
// window of the dummy video driver: touches, the mouse, and a phone's app events.

#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "core/sdl/SdlWindowBackend.h"

namespace {

class WindowEvents : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(window.OpenRenderer()) << window.error(); }

    static void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        SDL_PushEvent(&e);
    }
    static void Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.which = which;
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.which = which;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        SDL_PushEvent(&e);
    }
    static void App(Uint32 type) {
        SDL_Event e{};
        e.type = type;
        SDL_PushEvent(&e);
    }
    // What the backend made of the pushed events, as "d|m|u" + device letter + x.
    std::vector<std::string> Poll() {
        BackendEvents out;
        window.PollEvents(out);
        last = out;
        std::vector<std::string> seen;
        for (const PointerEvent& p : out.pointer) {
            const char* type = p.type == PointerEvent::Type::Down ? "d" : p.type == PointerEvent::Type::Move ? "m" : "u";
            seen.push_back(std::string(type) + (p.device == PointerDevice::Touch ? "T" : "M") +
                           std::to_string(int(p.position.x + 0.5f)));
        }
        return seen;
    }

    SdlWindowBackend window{100, 100};
    BackendEvents last;
    using Seen = std::vector<std::string>;
};

TEST_F(WindowEvents, OneFingerIsFollowedAndASecondNeverMovesThePointer) {
    const int w = window.width();
    Finger(SDL_FINGERDOWN, 7, 0.25f, 0.5f);
    Finger(SDL_FINGERDOWN, 8, 0.75f, 0.5f);  // a second finger
    Finger(SDL_FINGERMOTION, 8, 0.80f, 0.5f);
    Finger(SDL_FINGERMOTION, 7, 0.30f, 0.5f);
    Finger(SDL_FINGERUP, 8, 0.80f, 0.5f);
    Finger(SDL_FINGERUP, 7, 0.30f, 0.5f);
    EXPECT_EQ(Poll(), (Seen{"dT" + std::to_string(w / 4), "mT" + std::to_string(int(0.3f * float(w) + 0.5f)),
                            "uT" + std::to_string(int(0.3f * float(w) + 0.5f))}));
    // The second finger, still down after the first lifted, starts nothing.
    Finger(SDL_FINGERMOTION, 8, 0.85f, 0.5f);
    EXPECT_EQ(Poll(), Seen{});
}

TEST_F(WindowEvents, AFingerSlidOffTheEdgeEndsItsPressThere) {
    const int w = window.width();
    struct Case {
        float x, y;
        int liftX;
    } cases[] = {{-0.2f, 0.5f, 0}, {0.f, 0.5f, 0}, {1.f, 0.5f, w}, {0.5f, 1.f, w / 2}, {0.5f, 0.f, w / 2}};
    for (const Case& c : cases) {
        Finger(SDL_FINGERDOWN, 3, 0.5f, 0.5f);
        Finger(SDL_FINGERMOTION, 3, c.x, c.y);
        Finger(SDL_FINGERMOTION, 3, 0.4f, 0.5f);  // back on the screen: the press has ended
        Finger(SDL_FINGERUP, 3, 0.4f, 0.5f);
        EXPECT_EQ(Poll(), (Seen{"dT" + std::to_string(w / 2), "uT" + std::to_string(c.liftX)})) << c.x << "," << c.y;
    }
    Finger(SDL_FINGERDOWN, 4, 0.5f, 0.5f);  // the next touch is a new press
    EXPECT_EQ(Poll(), Seen{"dT" + std::to_string(w / 2)});
}

TEST_F(WindowEvents, TouchAndMouseNeverBothActOnOnePress) {
    // A mouse event made from a touch is dropped; so is the mouse while a finger is down.
    Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f);
    Mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_TOUCH_MOUSEID);
    Mouse(SDL_MOUSEBUTTONDOWN, 10, 10);
    Mouse(SDL_MOUSEMOTION, 20, 10);
    Mouse(SDL_MOUSEBUTTONUP, 20, 10);
    Finger(SDL_FINGERUP, 1, 0.5f, 0.5f);
    Seen seen = Poll();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].substr(0, 2), "dT");
    EXPECT_EQ(seen[1].substr(0, 2), "uT");
    // And a finger while the mouse button is held.
    Mouse(SDL_MOUSEBUTTONDOWN, 10, 10);
    Finger(SDL_FINGERDOWN, 2, 0.5f, 0.5f);
    Finger(SDL_FINGERUP, 2, 0.5f, 0.5f);
    Mouse(SDL_MOUSEBUTTONUP, 10, 10);
    seen = Poll();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].substr(0, 2), "dM");
    EXPECT_EQ(seen[1].substr(0, 2), "uM");
}

TEST_F(WindowEvents, APhonesAppEventsAreReportedAndAPressHeldThenEndsQuietly) {
    struct Case {
        Uint32 type;
        bool background, foreground, lowMemory, quit;
    } cases[] = {
        {SDL_APP_WILLENTERBACKGROUND, true, false, false, false},
        {SDL_APP_DIDENTERBACKGROUND, true, false, false, false},
        {SDL_APP_DIDENTERFOREGROUND, false, true, false, false},
        {SDL_APP_LOWMEMORY, false, false, true, false},
        {SDL_APP_TERMINATING, true, false, false, true},
    };
    for (const Case& c : cases) {
        App(c.type);
        Poll();
        EXPECT_EQ(last.background, c.background) << c.type;
        EXPECT_EQ(last.foreground, c.foreground) << c.type;
        EXPECT_EQ(last.lowMemory, c.lowMemory) << c.type;
        EXPECT_EQ(last.quit, c.quit) << c.type;
    }
    // The engine ends the held press itself; the lift that comes after is not a second release.
    Finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f);
    Mouse(SDL_MOUSEBUTTONDOWN, 10, 10);
    App(SDL_APP_WILLENTERBACKGROUND);
    Finger(SDL_FINGERUP, 5, 0.5f, 0.5f);
    Mouse(SDL_MOUSEBUTTONUP, 10, 10);
    const Seen seen = Poll();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].substr(0, 2), "dT");
}

}  // namespace
