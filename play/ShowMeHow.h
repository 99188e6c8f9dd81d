#pragma once
// "Show me how": a ghost hand shows the first shot the solver found for the
// level (where to pull to, when to let go) over a faint line of its flight,
// with the board's place at the moment of release marked. The start panel
// offers it after the third failed try at the level in a row; the pause
// panel always does. It only shows: it never plays for the player, and it
// goes once the player has shot.

#include <map>

#include "core/Math.h"
#include "core/objects/SceneObject.h"
#include "core/objects/Wiring.h"
#include "core/render/Render.h"
#include "core/ui/Ui.h"

class ShowMeHow final : public Behaviour {
public:
    Ref<SceneObject> startOffer;       // editor-set: the start panel's button, shown after three losses
    Ref<SpriteRenderer> hand;          // editor-set: the ghost hand, fingertip at its pivot
    Ref<LineRenderer> arc;             // editor-set: the flight's faint line
    Ref<SpriteRenderer> boardMark;     // editor-set: where the board is at the release
    Ref<SceneObject> board;            // editor-set: the board the shot is for
    Vector2 press{}, pull{};           // editor-set: the drag, world units (left half)
    float pressAt = 0.f;               // editor-set: seconds after the scene began
    float releaseAt = 0.f;             // editor-set: the same
    int levelNumber = 0;               // editor-set
    int boardIndex = 0;                // editor-set: which board, in the level's order
    REQUIRED_FIELDS(startOffer, hand, arc, boardMark, board)

    static constexpr int triesBeforeOffer = 3;
    /// Failed tries in a row at the level (by number) in this run of the game.
    static int FailsInARow(int level);
    /// Forgets every count (tests).
    static void ForgetTries();

    /// The buttons' action: the hint shows until the player's next shot.
    void Show();
    bool showing() const { return shown; }
    /// Game time in this scene at which the solver pressed and let go.
    float PressTime() const { return sceneStart + pressAt; }
    float ReleaseTime() const { return sceneStart + releaseAt; }

    void OnFirstTick() override;
    void OnTick() override;

private:
    static std::map<int, int>& Fails();
    void SetVisible(bool visible);
    void Animate();

    float sceneStart = 0.f;   // game time at the start of the scene's first frame
    bool shown = false;
    bool counted = false;     // this try's end is in the counts
    int arrowsWhenShown = 0;
    float clock = 0.f;
};
