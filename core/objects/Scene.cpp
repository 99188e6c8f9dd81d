/*
 * Keeps the builders of scenes and templates by name and runs them with the engine's buildTarget
 * set to the scene that is to receive the objects. Scenes::Load and LoadAsync build nothing
 * themselves: they leave a request in the engine's internals, and BuildScene runs the scene's
 * builder. Templates::Get builds on the first request and afterwards returns the cached root.
 */
#include "core/objects/Scene.h"

#include <map>

#include "core/platform/Log.h"
#include "core/EngineInternal.h"
#include "core/objects/SceneObject.h"

namespace {
struct Registry {
    // A vector keeps registration order for registeredScenes, while the map below yields templates
    // in name order.
    std::vector<std::pair<std::string, Scenes::Builder>> scenes;
    std::map<std::string, Templates::Builder> templates;
};
Registry& Reg() {
    static Registry r;
    return r;
}
Engine::Internal& In() { return Engine::current().internal(); }
}  // namespace

std::vector<SceneObject*> Scene::rootObjects() const {
    std::vector<SceneObject*> out;
    for (const auto& o : objects_)
        if (!o->transform()->parent()) out.push_back(o.get());
    return out;
}

SceneObject* Scene::Find(const std::string& objectName) const {
    for (const auto& o : objects_)
        if (o->name == objectName) return o.get();
    return nullptr;
}

void Scenes::Register(const std::string& name, Builder builder) {
    for (auto& [n, b] : Reg().scenes) {
        if (n == name) {
            // Registering a known name swaps the builder and keeps the scene's place in the order.
            b = std::move(builder);
            return;
        }
    }
    Reg().scenes.emplace_back(name, std::move(builder));
}

bool Scenes::IsRegistered(const std::string& name) {
    for (const auto& [n, b] : Reg().scenes)
        if (n == name) return true;
    return false;
}

std::vector<std::string> Scenes::registeredScenes() {
    std::vector<std::string> out;
    for (const auto& [n, b] : Reg().scenes) out.push_back(n);
    return out;
}

std::shared_ptr<SceneLoad> Scenes::LoadAsync(const std::string& name) {
    auto op = std::make_shared<SceneLoad>();
    op->sceneName_ = name;
    if (!IsRegistered(name)) {
        Log::Error("LoadAsync: no scene is registered as \"" + name + "\"");
        op->valid_ = false;
        // Marked done as well as invalid, so a routine waiting on done() does not wait forever.
        op->done_ = true;
        op->progress_ = 1.f;
        return op;
    }
    auto& in = In();
    // One asynchronous load runs at a time. A second request gets an operation that is already
    // done and invalid, and the first carries on.
    if (in.pendingLoad) {
        Log::Warning("LoadAsync: \"" + in.pendingLoad->sceneName_ + "\" is still loading; \"" +
                          name + "\" ignored");
        op->valid_ = false;
        op->done_ = true;
        op->progress_ = 1.f;
        return op;
    }
    in.pendingLoad = op;
    return op;
}

void Scenes::Load(const std::string& name) {
    if (!IsRegistered(name)) {
        Log::Error("LoadScene: no scene is registered as \"" + name + "\"");
        return;
    }
    // Only the name is kept, so a second Load before the request is handled replaces the first.
    In().pendingImmediateLoad = name;
}

Scene* Scenes::activeScene() { return Engine::current().activeScene(); }

bool EngineAccess::BuildScene(const std::string& name, Scene& target) {
    for (const auto& [n, builder] : Reg().scenes) {
        if (n != name) continue;
        auto& in = In();
        // Saved and restored so that builds can nest: a scene builder may call Templates::Get,
        // which redirects creation to the template store and then hands the target back.
        Scene* saved = in.buildTarget;
        in.buildTarget = &target;
        builder();
        in.buildTarget = saved;
        return true;
    }
    return false;
}

// Replacing a builder does not change a template that Get has already built and cached.
void Templates::Register(const std::string& name, Builder builder) { Reg().templates[name] = std::move(builder); }

std::vector<std::string> Templates::registeredTemplates() {
    std::vector<std::string> out;
    for (const auto& [n, b] : Reg().templates) out.push_back(n);
    return out;
}

SceneObject* Templates::Get(const std::string& name) {
    auto& in = In();
    if (auto it = in.templates.find(name); it != in.templates.end()) return it->second;
    auto it = Reg().templates.find(name);
    if (it == Reg().templates.end()) {
        Log::Error("Templates: no template is registered as \"" + name + "\"");
        return nullptr;
    }
    Scene* saved = in.buildTarget;
    in.buildTarget = in.templateStore.get();
    SceneObject* root = it->second();
    in.buildTarget = saved;
    // Cached by name so that later calls return this same root. Callers share it, so changes to it
    // show up in later copies.
    in.templates[name] = root;
    return root;
}
