#pragma once
// What a backend gives the engine: events in, pictures and sound out.
// core/sdl/ (a real window) and core/headless/ (offscreen, for tests and
// tools) implement it; the same game code runs on both.

#include <string>
#include <vector>

#include "core/input/Input.h"

class Scene;
class Sprite;

/// What a phone's operating system tells an app, as a replay or a test reports it.
/// Back: the Escape key, a phone's back button or gesture, a browser's back
/// button, all asking for one screen back. Covered and Uncovered: a screen of
/// the platform's own stands over the whole game (a browser page's "turn your
/// phone" screen) and goes again; the game is away behind it as in the
/// background, for a reason that ends on its own.
enum class AppEvent { Background, Foreground, LowMemory, Back, Covered, Uncovered };

struct BackendEvents {
    std::vector<PointerEvent> pointer;  // in arrival order
    bool quit = false;
    bool pause = false;       // focus lost
    bool resume = false;      // focus back
    bool background = false;  // the app is going to the background (a phone may kill it there)
    bool foreground = false;  // the app is back in front
    bool lowMemory = false;   // the system asks for memory back
    bool back = false;        // one screen back (Escape, a back button)
};

class Backend {
public:
    virtual ~Backend() = default;
    /// Collects what happened since the last call.
    virtual void PollEvents(BackendEvents& out) = 0;
    /// Drawable size in pixels.
    virtual int width() const = 0;
    virtual int height() const = 0;
    /// Draws the engine's live scenes (world, then UI, then overlays) and presents.
    virtual void Render() = 0;
    /// Writes the last rendered frame as PNG.
    virtual bool SaveScreenshot(const std::string& path, std::string* error) = 0;
    /// True for the offscreen backend (fixed frame time, no window).
    virtual bool headless() const = 0;
    /// Drops what drawing can make again (rasterised sprites, rendered texts).
    virtual void ReleaseCaches() {}
    /// Starts rasterising a picture about to be drawn at w x h pixels, off the
    /// main thread where it can, so that its first draw does not wait for it.
    virtual void PreparePicture(const Sprite& /*sprite*/, float /*w*/, float /*h*/) {}
    /// The same for the large pictures of a scene being loaded, before it comes in.
    virtual void PrepareScene(Scene& /*scene*/) {}
};
