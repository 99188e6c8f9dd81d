#pragma once
// The advertising service and its local stand-in. While an advertisement
// covers the screen the game is suspended as a phone suspends an app: pause
// reaches the behaviours before it, resume after it, and game time does not
// advance in between.

#include <string>

enum class AdOutcome { Failed, Skipped, Finished };

class AdsServiceListener {
public:
    virtual ~AdsServiceListener() = default;
    virtual void OnAdsReady(const std::string& placementId) = 0;
    virtual void OnAdsDidError(const std::string& message) = 0;
    virtual void OnAdsDidStart(const std::string& placementId) = 0;
    virtual void OnAdFinished(const std::string& placementId, AdOutcome result) = 0;
};

/// How the local service answers (`--ads ready|none|fail|skip|finish`):
/// Ready shows the overlay and lets a person decide; None is never ready;
/// Fail, Skip and Finish report that result at once without an overlay.
enum class AdsMode { Ready, None, Fail, Skip, Finish };

class AdsService {
public:
    static void Initialize(const std::string& gameId, bool testMode);
    static bool isInitialized();
    /// Registers a listener (not owned); listeners of destroyed objects must
    /// be removed by their owners.
    static void AddListener(AdsServiceListener* listener);
    static void RemoveListener(AdsServiceListener* listener);
    static bool IsReady(const std::string& placementId);
    static void Show(const std::string& placementId);
    /// Whether an advertisement covers the screen now.
    static bool isShowing();
    static void SetMode(AdsMode mode);
    static AdsMode mode();
    /// Reads a `--ads` value ("ready", "none", "fail", "skip", "finish");
    /// false (and `mode` untouched) for anything else.
    static bool ParseAdsMode(const std::string& text, AdsMode* mode);
    /// Seconds the overlay's video runs; the skip button shows after 1 s.
    static constexpr float videoSeconds = 5.f;
    /// Real seconds before the skip button appears.
    static constexpr float skipAfterSeconds = 1.f;
    /// What the renderer draws over everything while an advertisement shows.
    static struct AdsOverlayView overlay();
    /// Forgets initialisation, listeners, the mode and any advertisement in
    /// progress, without notifying anyone (tests).
    static void Reset();
};

/// The local advertisement as the renderer draws it: a dark cover over the
/// whole screen, the label "ADVERTISEMENT", the seconds left and, once
/// `skipVisible`, a "Skip" button in the given rectangle (screen pixels,
/// origin top left, y down).
struct AdsOverlayView {
    bool visible = false;
    float secondsLeft = 0.f;
    bool skipVisible = false;
    float skipX = 0.f, skipY = 0.f, skipW = 0.f, skipH = 0.f;
    bool skipPressed = false;  // the button is held down (draw it darker)
};

/// The engine's hooks for the local ads service (called by the frame loop).
class AdsSystem {
public:
    /// True while the overlay shows: it takes every pointer event.
    static bool TakesPointer(const struct PointerEvent& e);
    /// Advances the overlay by real seconds and reports results when due.
    static void Frame(float realDt);
};
