#pragma once
// Scenes: registered by name with a builder, loaded asynchronously, replaced
// whole. Objects marked with KeepAcrossScenes live in the persistent scene.

#include <functional>
#include <memory>
#include <string>
#include <vector>

class SceneObject;

/// The objects of one loaded scene, in creation order.
class Scene {
public:
    explicit Scene(std::string name) : name_(std::move(name)) {}
    const std::string& name() const { return name_; }
    /// The root objects, in creation order.
    std::vector<SceneObject*> rootObjects() const;
    /// The first object with this name anywhere in the scene, or nullptr.
    SceneObject* Find(const std::string& objectName) const;

private:
    friend class Engine;
    friend class SceneObject;
    friend struct EngineAccess;
    std::string name_;
    std::vector<std::unique_ptr<SceneObject>> objects_;  // every object, creation order
};

/// A running load; read by the routine that started it.
class SceneLoad {
public:
    /// 0 to 0.9 while loading; holds at 0.9 until activation is allowed; 1 when done.
    float progress() const { return progress_; }
    bool done() const { return done_; }
    /// False for an unknown scene name: the load ends at once and changes nothing.
    bool valid() const { return valid_; }
    /// While false, the loaded scene waits at progress 0.9.
    bool activationAllowed = true;

private:
    friend class Engine;
    friend class Scenes;
    friend struct EngineAccess;
    std::string sceneName_;
    float progress_ = 0.f;
    bool done_ = false;
    bool valid_ = true;
    int framesLoading_ = 0;
};

class Scenes {
public:
    using Builder = std::function<void()>;
    /// Registers a scene. The builder creates its objects with SceneObject::Create
    /// and Add; they are created when the scene is activated.
    static void Register(const std::string& name, Builder builder);
    static bool IsRegistered(const std::string& name);
    /// Starts loading a scene over the next frames. An unknown name logs an
    /// error and gives an operation that is done and invalid.
    static std::shared_ptr<SceneLoad> LoadAsync(const std::string& name);
    /// Replaces the active scene at the end of this frame.
    static void Load(const std::string& name);
    /// The active (non-persistent) scene.
    static Scene* activeScene();
    /// Names of every registered scene, in registration order.
    static std::vector<std::string> registeredScenes();
};

/// Template scene objects ("templates"): built once on first request by a
/// registered builder, kept inactive in a hidden store that no frame touches
/// and that survives scene loads. Copy them with Copy.
class Templates {
public:
    using Builder = std::function<SceneObject*()>;  // returns the root it made
    static void Register(const std::string& name, Builder builder);
    /// The template of that name, built on first use; nullptr (and a log line)
    /// for an unknown name.
    static SceneObject* Get(const std::string& name);
    /// Names of every registered template, in name order.
    static std::vector<std::string> registeredTemplates();
};
