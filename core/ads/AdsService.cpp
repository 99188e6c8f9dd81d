/*
 * Answers requests for an advertisement locally, either with a timed overlay or with a result
 * fixed beforehand by the mode. Show opens the overlay or queues a result; Frame later delivers
 * the queued results and advances the overlay in real time. While the overlay is open,
 * TakesPointer drives its skip button. A skip and a video that runs out both go through
 * EndOverlay, which resumes the engine before listeners hear the result. Everything works on one
 * static state without locks, so calls belong on the game thread.
 */
#include "core/ads/AdsService.h"

#include <algorithm>
#include <vector>

#include "core/Engine.h"
#include "core/input/Input.h"
#include "core/ui/Ui.h"

namespace {
// A result decided without the overlay, reported at the next frame as a real
// service would report it: later, on the game thread.
struct Pending {
    std::string placement;
    AdOutcome result = AdOutcome::Failed;
    // Set for skipped and finished results, so that listeners hear a start before the end.
    bool started = false;
    // When not empty, Frame sends it through OnAdsDidError before the result.
    std::string error;
};

struct AdsState {
    bool initialized = false;
    std::string gameId;
    bool testMode = false;
    std::vector<AdsServiceListener*> listeners;
    AdsMode mode = AdsMode::Ready;
    std::vector<Pending> pending;
    // The overlay.
    bool showing = false;
    std::string placement;
    float elapsed = 0.f;
    bool skipDown = false;
    bool suspendedEngine = false;  // the overlay suspended the engine and must resume it
};
AdsState& S() {
    static AdsState state;
    return state;
}

template <class F>
void Notify(F&& call) {
    const auto listeners = S().listeners;  // a listener may remove itself
    for (AdsServiceListener* l : listeners) {
        // The second look at the live list skips a listener that an earlier one removed and
        // perhaps destroyed. One added during the loop waits for the next notification.
        const auto& now = S().listeners;
        if (std::find(now.begin(), now.end(), l) != now.end()) call(*l);
    }
}

void Queue(const std::string& placement, AdOutcome result, bool started, std::string error = {}) {
    S().pending.push_back({placement, result, started, std::move(error)});
}

void EndOverlay(AdOutcome result) {
    auto& s = S();
    // Copied and cleared before anyone is told, so a listener can call Show from OnAdFinished: it
    // finds no overlay open, and the new placement cannot alter the name being reported.
    const std::string placement = s.placement;
    s.showing = false;
    s.skipDown = false;
    s.elapsed = 0.f;
    if (s.suspendedEngine && Engine::exists()) Engine::current().SetSuspended(false);
    s.suspendedEngine = false;
    Notify([&](AdsServiceListener& l) { l.OnAdFinished(placement, result); });
}

bool Inside(const AdsOverlayView& v, Vector2 p) {
    return p.x >= v.skipX && p.x <= v.skipX + v.skipW && p.y >= v.skipY && p.y <= v.skipY + v.skipH;
}
}  // namespace

void AdsService::Initialize(const std::string& gameId, bool testMode) {
    auto& s = S();
    // Later calls change nothing, even with another id, until Reset.
    if (s.initialized) return;
    s.initialized = true;
    s.gameId = gameId;
    s.testMode = testMode;
}

bool AdsService::isInitialized() { return S().initialized; }

void AdsService::AddListener(AdsServiceListener* listener) {
    auto& l = S().listeners;
    if (listener && std::find(l.begin(), l.end(), listener) == l.end()) l.push_back(listener);
}

void AdsService::RemoveListener(AdsServiceListener* listener) { std::erase(S().listeners, listener); }

// The placement plays no part in the answer. An open overlay does not make this false; Show checks
// for that separately.
bool AdsService::IsReady(const std::string&) { return S().initialized && S().mode != AdsMode::None; }

void AdsService::Show(const std::string& placementId) {
    auto& s = S();
    if (!IsReady(placementId)) {
        Queue(placementId, AdOutcome::Failed, false, "placement " + placementId + " is not ready");
        return;
    }
    if (s.showing) {
        Queue(placementId, AdOutcome::Failed, false, "an advertisement is already showing");
        return;
    }
    switch (s.mode) {
        case AdsMode::Fail: Queue(placementId, AdOutcome::Failed, false, "the advertisement failed to show"); return;
        case AdsMode::Skip: Queue(placementId, AdOutcome::Skipped, true); return;
        case AdsMode::Finish: Queue(placementId, AdOutcome::Finished, true); return;
        case AdsMode::None: return;  // never ready: handled above
        case AdsMode::Ready: break;
    }
    // The game goes to the background before the video covers it.
    if (Engine::exists() && !Engine::current().suspended()) {
        // Only a suspension made here is remembered, so ending the overlay does not resume an
        // engine that was already suspended for another reason.
        Engine::current().SetSuspended(true);
        s.suspendedEngine = true;
    }
    // Set before listeners run, so a Show from OnAdsDidStart is queued as a failure and does not
    // restart this overlay.
    s.showing = true;
    s.placement = placementId;
    s.elapsed = 0.f;
    s.skipDown = false;
    Notify([&](AdsServiceListener& l) { l.OnAdsDidStart(placementId); });
}

bool AdsService::isShowing() { return S().showing; }
void AdsService::SetMode(AdsMode mode) { S().mode = mode; }
AdsMode AdsService::mode() { return S().mode; }

bool AdsService::ParseAdsMode(const std::string& text, AdsMode* mode) {
    static const std::pair<const char*, AdsMode> names[] = {
        {"ready", AdsMode::Ready}, {"none", AdsMode::None}, {"fail", AdsMode::Fail},
        {"skip", AdsMode::Skip},   {"finish", AdsMode::Finish}};
    for (const auto& [name, value] : names) {
        if (text == name) {
            if (mode) *mode = value;
            return true;
        }
    }
    return false;
}

AdsOverlayView AdsService::overlay() {
    const auto& s = S();
    AdsOverlayView v;
    if (!s.showing) return v;
    const float w = Engine::exists() ? float(Engine::current().screenWidth()) : 1920.f;
    const float h = Engine::exists() ? float(Engine::current().screenHeight()) : 1080.f;
    const float unit = std::min(w / 1920.f, h / 1080.f);  // as the UI canvas scales
    v.visible = true;
    v.secondsLeft = std::max(0.f, videoSeconds - s.elapsed);
    v.skipVisible = s.elapsed >= skipAfterSeconds - 1e-4f;  // sums of frame times are inexact
    v.skipW = 280.f * unit;
    v.skipH = 110.f * unit;
    // In the corner of the safe area, clear of a notch or a rounded corner.
    const ScreenInsets safe = UiSystem::safeArea();
    // On a 1920 by 1080 screen without insets unit is 1, so x is 1920 - 280 - 60 = 1580 and y is
    // 1080 - 110 - 60 = 910.
    v.skipX = w - safe.right - v.skipW - 60.f * unit;
    v.skipY = h - safe.bottom - v.skipH - 60.f * unit;
    v.skipPressed = s.skipDown;
    return v;
}

void AdsService::Reset() {
    auto& s = S();
    // Must come before the state is replaced, because the flag that the engine needs resuming is
    // lost with it.
    if (s.suspendedEngine && Engine::exists()) Engine::current().SetSuspended(false);
    s = AdsState{};
}

bool AdsSystem::TakesPointer(const PointerEvent& e) {
    auto& s = S();
    if (!s.showing) return false;
    const AdsOverlayView v = AdsService::overlay();
    // Until the button appears, events are swallowed and not remembered: a press at 0.9 s released
    // at 1.1 s does not skip.
    if (!v.skipVisible) return true;
    if (e.type == PointerEvent::Type::Down) {
        s.skipDown = Inside(v, e.position);
    } else if (e.type == PointerEvent::Type::Up) {
        // Press and release must both fall on the button; sliding off before letting go cancels
        // the skip.
        const bool skip = s.skipDown && Inside(v, e.position);
        s.skipDown = false;
        if (skip) EndOverlay(AdOutcome::Skipped);
    }
    return true;
}

void AdsSystem::Frame(float realDt) {
    auto& s = S();
    if (!s.pending.empty()) {
        // Taken out before the loop because a listener may call Show and queue more. Those results
        // wait for the next frame.
        const auto pending = std::move(s.pending);
        s.pending.clear();
        for (const Pending& p : pending) {
            if (!p.error.empty()) Notify([&](AdsServiceListener& l) { l.OnAdsDidError(p.error); });
            if (p.started) Notify([&](AdsServiceListener& l) { l.OnAdsDidStart(p.placement); });
            Notify([&](AdsServiceListener& l) { l.OnAdFinished(p.placement, p.result); });
        }
    }
    if (!s.showing) return;
    s.elapsed += std::max(realDt, 0.f);
    if (s.elapsed >= AdsService::videoSeconds - 1e-4f) EndOverlay(AdOutcome::Finished);
}
