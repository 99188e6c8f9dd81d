#pragma once
// Plays one level game in this process, headless, with a list of drags, and
// follows every arrow they shoot: where it ends (centre, another ring, a
// blocker, the road, off the top) and how far from a board's centre it
// passed. The solver's only way of looking at the game.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/headless/Replay.h"

namespace solver {

// One drag, always the same gesture: press at kPressPoint, one move back by
// kPullPixels (a full pull on every bow) and down by `aimPixels` (down aims
// up), release kHoldFrames later, when the bow has settled on its new angle.
struct Drag {
    int pressFrame = 0;
    float aimPixels = 0.f;
    int releaseFrame() const;
};

constexpr float kFrameSeconds = 1.f / 60.f;
constexpr float kPressX = 400.f, kPressY = 540.f;  // left half, clear of the HUD
constexpr float kPullPixels = 150.f;
constexpr int kHoldFrames = 12;
constexpr int kScreenWidth = 1920, kScreenHeight = 1080;

enum class Outcome { Unfired, Centre, Ring, Blocked, Low, High };

struct Shot {
    Outcome outcome = Outcome::Unfired;
    // Height where the arrow met or passed the aimed board, in that board's
    // own units (the rings are |y| < 0.18, 0.37, 0.57, 0.73); 99 when unknown.
    float error = 99.f;
    int target = -1;         // board hit or passed (index in scene order)
    bool nearBird = false;   // passed within a hair of a bird
    float landedAt = 0.f;    // run time of the hit
    // With RunSetup::recordPaths: the drag in world units, the aimed board's
    // centre when the arrow was let go, and the head's place every frame from
    // then until the arrow settled.
    Vector2 pressWorld{}, pullWorld{};
    Vector2 boardAtRelease{};
    std::vector<Vector2> headPath;
};

struct RunSetup {
    nlohmann::json level;
    std::vector<Drag> drags;       // in time order, not overlapping
    std::vector<int> aimedTarget;  // per drag; empty: the first board
    // A probe lets every shot count: the budget and the goal are raised out
    // of reach and birds let arrows through (a pass near one is flagged), so
    // one run measures many shots. A real run is the level as it stands.
    bool probe = false;
    bool recordPaths = false;  // fill the world figures of every Shot
};

struct RunResult {
    std::vector<Shot> shots;
    std::string state;      // the game state when the run stopped
    int centreHits = 0;
    int starsNumber = 0;
    int savedStars = -1;    // stars stored for this level afterwards
    bool nextUnlocked = false;
    float seconds = 0.f;    // run time when it stopped
    int targets = 0;
};

/// The replay events of `drags` at the binary's fixed frame time.
std::vector<ReplayEvent> ReplayOf(const std::vector<Drag>& drags);
/// Runs the level with the drags until every shot is settled (a probe) or the
/// game ends (a real run). Uses a fresh save in `dataDir`.
RunResult RunShots(const RunSetup& setup, const std::string& dataDir);

}  // namespace solver
