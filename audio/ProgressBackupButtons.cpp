#include "audio/ProgressBackupButtons.h"

#include <vector>

#include "audio/AudioManager.h"
#include "core/objects/Scene.h"
#include "core/platform/Application.h"
#include "core/platform/BrowserPage.h"
#include "core/platform/DateTime.h"
#include "core/platform/Log.h"
#include "core/platform/Preferences.h"
#include "data/ProgressBackup.h"
#include "menus/FadeEffect.h"

namespace {
constexpr const char* homeScene = "HomeLevel";

// The panel is a template copied into any scene: the scene's own fade is
// found when it is needed.
FadeEffect* SceneFade() {
    Scene* scene = Scenes::activeScene();
    if (!scene) return nullptr;
    for (SceneObject* root : scene->rootObjects()) {
        const std::vector<FadeEffect*> fades = root->FindAllInChildren<FadeEffect>();
        if (!fades.empty()) return fades.front();
    }
    return nullptr;
}
}  // namespace

void ProgressBackupButtons::OnCreate() { instance = this; }

std::string ProgressBackupButtons::FileName(const std::string& day) { return "archery-progress-" + day + ".archery"; }

void ProgressBackupButtons::BackUpProgress() {
    std::string error;
    const auto backup = ProgressBackup::Make(Application::dataFolder(), &error);
    if (!backup) {
        Show("Nothing backed up: " + error);
        return;
    }
    const std::string name = FileName(DateTime::Now().ToIsoString().substr(0, 10));
    BrowserPage::Download(name, *backup);
    Show("Saved as " + name);
}

void ProgressBackupButtons::ChooseBackup() { Show(""); }

void ProgressBackupButtons::Show(const std::string& message) { progressMessage->text = message; }

bool ProgressBackupButtons::Restore(std::span<const uint8_t> backup) {
    ProgressBackupButtons* panel = instance.get();
    std::string error;
    if (!ProgressBackup::Restore(Application::dataFolder(), std::vector<uint8_t>(backup.begin(), backup.end()),
                                 &error)) {
        Log::Warning("progress not restored: " + error);
        if (panel) panel->Show("Not restored, nothing changed: " + error);
        return false;
    }
    Log::Info("progress restored from a backup");
    // The stored settings are read again; every scene reads the data files
    // at its start, so the game starts again from home, where nothing of the
    // old progress is held on screen or in a level game that would save it.
    Preferences::Reload();
    if (AudioManager* audio = AudioManager::instance.get()) audio->LoadSettings();
    if (FadeEffect* fade = SceneFade()) {
        Behaviour* owner = panel ? static_cast<Behaviour*>(panel) : fade;
        owner->StartRoutine(fade->FadeInAsync(homeScene));
    } else {
        Scenes::Load(homeScene);
    }
    return true;
}
