/*
 * Searches for timed drags that win a level by running the level again and again, and rates how
 * hard the win is. SolveLevel cuts the playing time into slots of one drag each and corrects their
 * aims together from the misses of each probe run. Drags that reach the centre are then shifted in
 * time and aim to see how forgiving they are, and the best must win a real run. Shot k of a run
 * belongs to entry k of the index list its drags were built from. FirstShotHint replays a
 * solution's first drag to record its arc.
 */
#include "solver/LevelSolver.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numeric>

namespace solver {

namespace {

constexpr int kSlotFrames = 18;        // one drag each 0.3 s, with room to shift it
constexpr int kFirstPress = 195;       // just after the three-second countdown
// Long levels are searched only this far. At 0.3 s a slot that is about 200 drags, which bounds
// the length of each run.
constexpr float kSearchSeconds = 60.f;
constexpr int kSearchRounds = 12;
constexpr float kAimMin = -100.f, kAimMax = 160.f;  // the bow's turn is clamped beyond
constexpr float kUnknownError = 1.5f;  // assumed miss for a shot that never reached its board

// A missing key and a value that is not a number both give the fallback, so a string in the level
// file does not throw here.
float Num(const nlohmann::json& j, const char* key, float fallback) {
    const auto it = j.find(key);
    return it != j.end() && it->is_number() ? it->get<float>() : fallback;
}

// A first guess from the textbook flight of a full pull: good enough that
// the probe runs only have to correct it.
float GuessAim(const nlohmann::json& level, const nlohmann::json& target) {
    const nlohmann::json arena = level.value("arena", nlohmann::json::object());
    const nlohmann::json bow = arena.value("bow", nlohmann::json::object());
    const float size = Num(level, "cameraSize", 5.f);
    const float halfWidth = size * float(kScreenWidth) / float(kScreenHeight);
    const float bx = Num(bow, "x", -6.8f) + 1.4f, by = Num(bow, "y", -1.f) + 0.22f;
    // The board is taken to stand at least one unit inside the right edge of the picture, even if
    // the level places it further out.
    const float tx = std::min(Num(target, "x", 6.f), halfWidth - 1.f), ty = Num(target, "y", 0.f);
    const float v = 21.3f, g = 10.8f, x = tx - bx, y = ty - by;
    // This is the term under the root in the launch angle formula. Zero or less means that the
    // board is out of reach at this speed, and a fixed 0.6 radians is used as a start.
    const float root = v * v * v * v - g * (g * x * x + 2.f * y * v * v);
    // Subtracting the root picks the flatter of the two arcs that hit the point. For x = 12 and y
    // = 0 the root term is about 189038, its root about 434.8, and the angle about 0.145 radians.
    const float theta = root > 0.f ? std::atan((v * v - std::sqrt(root)) / (g * x)) : 0.6f;
    const float turn = std::sin(theta * 0.5f);  // the bow turns 2 asin(v)
    // The camera size is half the picture's height in world units, so the full height in pixels is
    // shared among twice that many units.
    const float pixelsPerUnit = float(kScreenHeight) / (2.f * size);
    return std::clamp(turn / 0.4f * pixelsPerUnit, kAimMin, kAimMax);
}

// One place in the firing schedule with all that the search has learned about it. The press time
// stays fixed while the rounds move the aim. prevAim and prevError mean something only while
// hasPrev is set, and a dead slot is not fired in later rounds.
struct Slot {
    Drag drag;
    int target = 0;
    bool dead = false;
    int blocked = 0;
    bool hasPrev = false;
    float prevAim = 0.f, prevError = 0.f;
    float lo = kAimMin, hi = kAimMax;  // the centre lies between
    Shot last;
};

// Moves one slot's aim for the next round. Two measured misses give a straight-line estimate of
// the aim with no miss; the lo and hi bounds catch estimates that run off, and halving the
// interval takes their place.
void Adjust(Slot& s, const Shot& shot) {
    // Stored ahead of the early returns, because SolveLevel picks its candidates by the last
    // outcome.
    s.last = shot;
    if (shot.outcome == Outcome::Unfired) {
        s.dead = true;
        return;
    }
    if (shot.outcome == Outcome::Blocked) {
        // Try a higher arc over whatever stood in the way.
        if (++s.blocked >= 3) s.dead = true;
        // The old bounds go as well, since the raised aim may lie above the old upper one. Blocks
        // are counted over the whole search, not in a row, so the third one ends the slot even
        // with hits in between.
        s.drag.aimPixels = std::min(kAimMax, s.drag.aimPixels + 18.f);
        s.hasPrev = false;
        s.lo = kAimMin;
        s.hi = kAimMax;
        return;
    }
    if (shot.target >= 0 && shot.target != s.target &&
        (shot.outcome == Outcome::Centre || shot.outcome == Outcome::Ring)) {
        // Another board was in the way: aim at that one from now on.
        s.target = shot.target;
        s.hasPrev = false;
        s.lo = kAimMin;
        s.hi = kAimMax;
    }
    // An error of exactly 99 marks a shot with no measured miss. Only its direction is used then:
    // plus 1.5 for a high shot, minus 1.5 for the others.
    const bool measured = shot.error != 99.f;
    const float e = measured ? shot.error : (shot.outcome == Outcome::High ? kUnknownError : -kUnknownError);
    // A hit within 0.05 of the middle keeps its aim and is fired the same way next round. A centre
    // hit further out is still improved, and one near a bird is moved even when it is exact.
    if (shot.outcome == Outcome::Centre && std::abs(e) < 0.05f && !shot.nearBird) return;
    const float aim = s.drag.aimPixels;
    // A negative error means the aim was too low, so this aim becomes the new lower bound; zero or
    // a positive error lowers the upper one.
    if (e < 0.f) s.lo = std::max(s.lo, aim);
    else s.hi = std::min(s.hi, aim);
    // From aim 30 with error -0.8 to aim 40 with error -0.4, the line reaches zero at 50. The two
    // difference tests keep the division away from zero. Without a usable pair the step is 25
    // pixels per unit of error, at most 25 either way.
    float next;
    if (s.hasPrev && measured && std::abs(e - s.prevError) > 1e-4f && std::abs(aim - s.prevAim) > 1e-3f)
        next = aim - e * (aim - s.prevAim) / (e - s.prevError);
    else
        next = aim - std::clamp(e, -1.f, 1.f) * 25.f;
    // An estimate on or outside the bounds would repeat an aim already known to miss or leave the
    // range, so the middle is tried: 40 for bounds of 20 and 60.
    if (next <= s.lo || next >= s.hi) next = 0.5f * (s.lo + s.hi);
    // An assumed error is not kept as a previous point, because a slope drawn through it would be
    // made up.
    if (measured) {
        s.hasPrev = true;
        s.prevAim = aim;
        s.prevError = e;
    }
    s.drag.aimPixels = std::clamp(next, kAimMin, kAimMax);
}

// The drags come out in the order of pick. Callers use that order to match shots back to slots, so
// nothing may be skipped or sorted here.
std::vector<Drag> DragsOf(const std::vector<Slot>& slots, const std::vector<size_t>& pick, float aimShift, int frameShift) {
    std::vector<Drag> out;
    for (size_t i : pick) out.push_back({slots[i].drag.pressFrame + frameShift, slots[i].drag.aimPixels + aimShift});
    return out;
}

std::vector<int> TargetsOf(const std::vector<Slot>& slots, const std::vector<size_t>& pick) {
    std::vector<int> out;
    for (size_t i : pick) out.push_back(slots[i].target);
    return out;
}

// The winning drags moved together across the neighbourhood, each move a
// real run of the level: the share of those runs won with three stars.
float ThreeStarShare(const RunSetup& win, const std::string& dataDir, int* runs) {
    RunSetup moved = win;
    int threeStars = 0, cells = 0;
    for (int df = -kTimeSlack; df <= kTimeSlack; ++df)
        for (int step = -2; step <= 2; ++step) {
            const float da = kAimSlack * float(step) / 2.f;
            // Each cell starts from the winning drags and not from the last moved ones, so the
            // shifts do not add up.
            for (size_t k = 0; k < win.drags.size(); ++k)
                moved.drags[k] = {win.drags[k].pressFrame + df, win.drags[k].aimPixels + da};
            const RunResult r = RunShots(moved, dataDir);
            // The caller's counter goes on from its earlier runs, while cells counts only this
            // grid and is the divisor of the share.
            ++*runs;
            ++cells;
            threeStars += r.state == "FINISHED" && r.starsNumber == 3;
        }
    return float(threeStars) / float(cells);
}

}  // namespace

nlohmann::json Solution::Figures(const std::string& scene) const {
    // Rounding is done in double so that the JSON holds 0.333 and not the longer digits of a float
    // widened to double.
    auto round3 = [](float v) { return std::round(double(v) * 1000.0) / 1000.0; };
    nlohmann::json out = {{"scene", scene},
                          {"won", won},
                          {"arrows", arrows},
                          {"minCenter", minCenter},
                          {"timeLimit", timeLimit},
                          {"goalRatio", round3(goalRatio)},
                          {"centreShare", round3(centreShare)},
                          {"worstShare", round3(worstShare)},
                          {"difficulty", round3(difficulty)},
                          {"threeStarShare", round3(threeStarShare)},
                          {"probeRuns", probeRuns}};
    // A won level reports stars and seconds, a lost one the reason instead; a reader has to check
    // won before it asks for either.
    if (won) {
        out["stars"] = stars;
        out["seconds"] = round3(seconds);
    } else {
        out["reason"] = reason;
    }
    return out;
}

// Works in stages and returns at the first that fails, with won still false and reason filled in.
// The figures set up to that point stay in the result.
Solution SolveLevel(const nlohmann::json& level, const std::string& dataDir) {
    Solution sol;
    sol.arrows = level.value("arrows", 0);
    sol.minCenter = level.value("minCenter", 0);
    sol.timeLimit = level.value("timeLimit", 0);
    sol.goalRatio = sol.arrows > 0 ? float(sol.minCenter) / float(sol.arrows) : 0.f;
    // Each arrow scores at most one centre hit, whatever the search finds.
    if (sol.minCenter > sol.arrows) {
        sol.reason = "the goal of " + std::to_string(sol.minCenter) + " centre hits is above the budget of " +
                     std::to_string(sol.arrows) + " arrows";
        return sol;
    }
    const nlohmann::json targetList = level.value("arena", nlohmann::json::object()).value("targets", nlohmann::json::array());
    if (targetList.empty()) {
        sol.reason = "the level has no board";
        return sol;
    }

    // A win must leave a fifth of the time limit unused: a player needs
    // time to aim that the solver does not.
    const float playSeconds = std::min(kSearchSeconds, float(sol.timeLimit) * (1.f - kSpareTime) - 1.f);
    // With a limit of 60 seconds and a fifth kept spare, 47 seconds remain, which gives 156 whole
    // slots. A very short limit makes the time negative, and the max turns that into no slots.
    const int slotCount = std::max(0, int(playSeconds / (float(kSlotFrames) * kFrameSeconds)));
    std::vector<Slot> slots(static_cast<size_t>(slotCount));
    for (int i = 0; i < slotCount; ++i) {
        Slot& s = slots[size_t(i)];
        // The boards take turns: with three boards, slot 4 aims at board 1 and presses at frame
        // 195 + 4 * 18 = 267.
        s.target = i % int(targetList.size());
        s.drag = {kFirstPress + i * kSlotFrames, GuessAim(level, targetList[size_t(s.target)])};
    }

    RunSetup probe;
    probe.level = level;
    probe.probe = true;
    for (int round = 0; round < kSearchRounds; ++round) {
        // The list is built anew each round, as Adjust may have given up slots. Shot k of the run
        // goes back to slot live[k].
        std::vector<size_t> live;
        for (size_t i = 0; i < slots.size(); ++i)
            if (!slots[i].dead) live.push_back(i);
        if (live.empty()) break;
        probe.drags = DragsOf(slots, live, 0.f, 0);
        probe.aimedTarget = TargetsOf(slots, live);
        const RunResult r = RunShots(probe, dataDir);
        ++sol.probeRuns;
        for (size_t k = 0; k < live.size(); ++k) Adjust(slots[live[k]], r.shots[k]);
        if (std::getenv("ARCHERY_SOLVER_TRACE")) {
            // The array has a place for each of the six outcomes printed below and is indexed by
            // the enum's value, so a further outcome needs a longer array.
            int counts[6] = {0, 0, 0, 0, 0, 0}, birds = 0;
            for (const Shot& shot : r.shots) {
                ++counts[int(shot.outcome)];
                birds += shot.nearBird;
            }
            std::fprintf(stderr, "round %d: live %zu unfired %d centre %d ring %d blocked %d low %d high %d nearBird %d\n",
                         round, live.size(), counts[0], counts[1], counts[2], counts[3], counts[4], counts[5], birds);
        }
    }

    std::vector<size_t> candidates;
    for (size_t i = 0; i < slots.size(); ++i)
        if (!slots[i].dead && slots[i].last.outcome == Outcome::Centre && !slots[i].last.nearBird) candidates.push_back(i);
    if (int(candidates.size()) < sol.minCenter) {
        sol.reason = "found " + std::to_string(candidates.size()) + " drags that hit the centre, the goal is " +
                     std::to_string(sol.minCenter);
        return sol;
    }

    // The neighbourhood of every candidate, all candidates in each run.
    std::vector<int> good(slots.size(), 0);
    int cells = 0;
    for (int df = -kTimeSlack; df <= kTimeSlack; ++df)
        for (int step = -2; step <= 2; ++step) {
            const float da = kAimSlack * float(step) / 2.f;
            probe.drags = DragsOf(slots, candidates, da, df);
            probe.aimedTarget = TargetsOf(slots, candidates);
            const RunResult r = RunShots(probe, dataDir);
            ++sol.probeRuns;
            ++cells;
            for (size_t k = 0; k < candidates.size(); ++k)
                if (r.shots[k].outcome == Outcome::Centre && !r.shots[k].nearBird) ++good[candidates[k]];
        }
    // The share of shifted runs in which this slot still hit the centre away from birds: 28 hits
    // in 35 cells give 0.8.
    auto share = [&](size_t i) { return float(good[i]) / float(cells); };

    // The most forgiving drags win, earlier ones first among equals.
    std::vector<size_t> order = candidates;
    if (std::getenv("ARCHERY_SOLVER_TRACE")) {
        std::fprintf(stderr, "slots %zu candidates %zu shares:", slots.size(), candidates.size());
        for (size_t i : candidates) std::fprintf(stderr, " %d@%d", good[i], slots[i].drag.pressFrame);
        std::fprintf(stderr, "\n");
    }
    // The candidates were gathered in firing order, and only a stable sort keeps that order
    // between equal shares.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return share(a) > share(b); });
    std::vector<bool> excluded(slots.size(), false);
    RunSetup real;
    real.level = level;
    // Each failed attempt excludes at least one drag before the next, and six attempts bound the
    // number of real runs spent here.
    for (int attempt = 0; attempt < 6; ++attempt) {
        std::vector<size_t> pick;
        for (size_t i : order)
            if (!excluded[i] && int(pick.size()) < sol.minCenter) pick.push_back(i);
        if (int(pick.size()) < sol.minCenter) break;
        // The picks are still in order of falling share, so the last is the weakest and speaks for
        // all. This test has to come before the sort below.
        if (share(pick.back()) < kMinShare) {
            sol.reason = "no win keeps the margin: the best " + std::to_string(sol.minCenter) +
                         " drags include one whose neighbourhood hits the centre " +
                         std::to_string(int(std::round(share(pick.back()) * 100.f))) + "% of the time";
            break;
        }
        // Slot order is firing order, so the drags are pressed in rising time and the last entry
        // is now the latest drag, which the check for a late win relies on.
        std::sort(pick.begin(), pick.end());
        real.drags = DragsOf(slots, pick, 0.f, 0);
        real.aimedTarget = TargetsOf(slots, pick);
        const RunResult r = RunShots(real, dataDir);
        ++sol.probeRuns;
        // Three seconds of countdown come before the clock runs.
        const float latestWin = 3.f + float(sol.timeLimit) * (1.f - kSpareTime);
        if (r.state == "FINISHED" && r.seconds > latestWin) {
            excluded[pick.back()] = true;  // the latest drag won too late
            sol.reason = "the win came too late";
            continue;
        }
        if (r.state == "FINISHED") {
            sol.won = true;
            sol.reason.clear();
            sol.drags = real.drags;
            sol.boards = real.aimedTarget;
            // Pushed in the order of the picks, so entry k of shares, drags and boards describes
            // the same shot.
            for (size_t i : pick) sol.shares.push_back(share(i));
            sol.stars = r.starsNumber;
            sol.seconds = r.seconds;
            sol.centreShare = std::accumulate(sol.shares.begin(), sol.shares.end(), 0.f) / float(sol.shares.size());
            sol.worstShare = *std::min_element(sol.shares.begin(), sol.shares.end());
            // The difficulty grows with the part of the arrows that must hit and with how touchy
            // the drags are: a goal ratio of 0.6 over a mean share of 0.8 gives 0.75. A mean share
            // of zero gives 99 in place of a division by zero.
            sol.difficulty = sol.centreShare > 0.f ? sol.goalRatio / sol.centreShare : 99.f;
            sol.threeStarShare = ThreeStarShare(real, dataDir, &sol.probeRuns);
            return sol;
        }
        // A drag that scored in the probe but not for real (a bird, say): drop it.
        bool dropped = false;
        for (size_t k = 0; k < pick.size(); ++k)
            if (r.shots[k].outcome != Outcome::Centre) {
                excluded[pick[k]] = true;
                dropped = true;
            }
        sol.reason = "the real run ended " + r.state;
        // With nothing excluded the next attempt would pick the same drags again, so the search
        // stops here.
        if (!dropped) break;
    }
    if (sol.reason.empty()) sol.reason = "too few drags left that hit the centre for real";
    return sol;
}

nlohmann::json FirstShotHint(const std::string& scene, const nlohmann::json& level, const Solution& sol,
                             const std::string& dataDir) {
    // Without a win there is no drag to show, and the caller gets a JSON null.
    if (!sol.won || sol.drags.empty()) return nullptr;
    RunSetup first;
    first.level = level;
    first.drags = {sol.drags.front()};
    first.aimedTarget = {sol.boards.empty() ? 0 : sol.boards.front()};
    // The arc below is read from the recorded head path, so this has to be set before the run.
    first.recordPaths = true;
    const RunResult r = RunShots(first, dataDir);
    const Shot& shot = r.shots.front();
    auto round3 = [](float v) { return std::round(double(v) * 1000.0) / 1000.0; };
    auto point = [&](Vector2 p) { return nlohmann::json::array({round3(p.x), round3(p.y)}); };
    nlohmann::json arc = nlohmann::json::array();
    // Every third frame is plenty for a faint line.
    for (size_t i = 0; i < shot.headPath.size(); i += 3) arc.push_back(point(shot.headPath[i]));
    // The stride may step over the end of the flight. With 11 points it takes 0, 3, 6 and 9, and
    // this adds 10; with 10 points the last one appears twice.
    if (!shot.headPath.empty()) arc.push_back(point(shot.headPath.back()));
    const Drag& d = first.drags.front();
    return {{"scene", scene},
            {"pressAt", round3(float(d.pressFrame) * kFrameSeconds)},
            {"press", point(shot.pressWorld)},
            {"pull", point(shot.pullWorld)},
            {"releaseAt", round3(float(d.releaseFrame()) * kFrameSeconds)},
            {"board", first.aimedTarget.front()},
            {"boardAt", point(shot.boardAtRelease)},
            {"centre", shot.outcome == Outcome::Centre},
            {"arc", arc}};
}

}  // namespace solver
