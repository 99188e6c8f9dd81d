#pragma once
// The settings panel's "Back up progress" and "Restore progress", in the
// browser, where a player has no shell for `archery save export/import`.
// Backing up downloads the progress as one checked file; restoring takes
// such a file from the page (which opens the file chooser inside the press,
// the only place a browser allows it), checks it whole, sets the present
// progress aside and starts again from home, so that no screen keeps showing
// or saving what was there before. A file that fails the check changes
// nothing and its fault is shown on the panel.

#include <cstdint>
#include <span>
#include <string>

#include "core/objects/SceneObject.h"
#include "core/objects/Wiring.h"
#include "core/ui/Ui.h"

class ProgressBackupButtons final : public Behaviour {
public:
    Ref<Button> backupButton;   // editor-set
    Ref<Button> restoreButton;  // editor-set
    Ref<Text> progressMessage;  // editor-set: what the last backup or restore came to
    REQUIRED_FIELDS(backupButton, restoreButton, progressMessage)

    static inline Ref<ProgressBackupButtons> instance;

    /// The backup button's action: downloads archery-progress-YYYY-MM-DD.archery.
    void BackUpProgress();
    /// The restore button's action in the game: the page has opened the
    /// chooser; the last message goes, as a new choice begins.
    void ChooseBackup();
    /// A chosen file, from the page. True when it replaced the progress.
    static bool Restore(std::span<const uint8_t> backup);
    /// The backup's file name for a day, "YYYY-MM-DD".
    static std::string FileName(const std::string& day);

    void OnCreate() override;

private:
    void Show(const std::string& message);
};
