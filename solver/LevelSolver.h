#pragma once
// Finds a winning way through a level by searching the player's drags through
// the real game, and measures how forgiving the win is.
//
// The search. Every 0.3 s of the level is a slot for one drag (full pull, the
// press point fixed; only the aim and the moment matter to the bow). Probe
// runs fire every slot at once, each at one board, and move each slot's aim
// toward that board's centre from how far above or below it passed. Slots
// that end in the centre are candidates.
//
// The margin. A player never repeats a drag exactly, so each candidate is
// fired again across a neighbourhood: the aim moved by up to kAimSlack pixels
// and the drag by up to kTimeSlack frames either way (5 x 5 drags). Its share
// is the part of that neighbourhood that still hits the centre. A level is
// solved when minCenter candidates with a share of at least kMinShare win it
// in a real run of the level as it stands, with at least kSpareTime of the
// time limit left over.
//
// The figures. goalRatio = minCenter / arrows; centreShare = the mean share
// of the winning drags; difficulty = goalRatio / centreShare, the part of the
// arrow budget that a player whose drags scatter over that neighbourhood
// expects to spend (above 1: that player runs out of arrows on average).
// threeStarShare = the part of the winning drags' neighbourhood (all of them
// moved by the same aim and frame offset, 5 x 5 real runs) that still wins
// with three stars: how much skill three stars take beyond the win itself.
//
// ARCHERY_SOLVER_TRACE=1 in the environment prints each search round and
// every candidate's neighbourhood count on stderr.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "solver/ShotRunner.h"

namespace solver {

constexpr float kAimSlack = 2.f;  // pixels of drag at 1080 px height
constexpr int kTimeSlack = 2;     // frames of 1/60 s
constexpr float kMinShare = 0.4f; // the margin every winning drag keeps
constexpr float kSpareTime = 0.2f; // and the share of the time limit a win leaves unused

struct Solution {
    bool won = false;
    std::string reason;        // why not, when not won
    std::vector<Drag> drags;   // the winning drags, in time order
    std::vector<int> boards;   // the board each of them aims at (scene order)
    std::vector<float> shares; // neighbourhood share of each
    int arrows = 0, minCenter = 0, timeLimit = 0;
    int stars = 0;
    float seconds = 0.f;       // run time at the win
    float goalRatio = 0.f, centreShare = 0.f, worstShare = 0.f, difficulty = 0.f;
    float threeStarShare = 0.f;
    int probeRuns = 0;

    /// One line of figures: scene, won, reason and the numbers above.
    nlohmann::json Figures(const std::string& scene) const;
};

/// Searches `level` (one entry of the level list) for a win with the margin.
/// `dataDir` is a scratch folder for the runs' saves.
Solution SolveLevel(const nlohmann::json& level, const std::string& dataDir);

/// What a player's hint needs of a won level's first drag, in world units and
/// seconds since the level scene began (frames of 1/60 s), so that it can be
/// shown on any screen: {"scene", "pressAt", "press", "pull", "releaseAt",
/// "board" (its index), "boardAt" (its centre at the release), "arc" (the
/// head's path until the hit)}. Null when the level was not won.
nlohmann::json FirstShotHint(const std::string& scene, const nlohmann::json& level, const Solution& sol,
                             const std::string& dataDir);

}  // namespace solver
