#pragma once
// Listener lists whose entries are bound to objects: a listener whose object
// has been destroyed is skipped, and a template's listeners bound to its own
// parts point to the copy's parts after Copy (the target is a Ref).

#include <functional>
#include <vector>

#include "core/objects/Object.h"

template <class... Args>
class Event {
public:
    /// Appends `method` of `target`; it is skipped once `target` is destroyed.
    template <class T>
    void AddListener(T* target, void (T::*method)(Args...)) {
        listeners_.push_back({Ref<Object>(target), [method](Object* o, Args... a) {
                                  (static_cast<T*>(o)->*method)(a...);
                              }});
    }
    /// Appends a call bound to no object. Capture no pointers into scenes.
    void AddListener(std::function<void(Args...)> fn) {
        listeners_.push_back({Ref<Object>(), [fn](Object*, Args... a) { fn(a...); }});
    }
    void RemoveAllListeners() { listeners_.clear(); }
    /// Calls every listener in the order added; an empty list does nothing.
    void Invoke(Args... args) const {
        const auto copy = listeners_;  // a listener may change the list
        for (const auto& l : copy) {
            if (l.target.id().slot == 0) {
                l.call(nullptr, args...);
            } else if (Object* o = l.target.get()) {
                l.call(o, args...);
            }
        }
    }
    size_t size() const { return listeners_.size(); }
    bool empty() const { return listeners_.empty(); }

private:
    struct Listener {
        Ref<Object> target;
        std::function<void(Object*, Args...)> call;
    };
    std::vector<Listener> listeners_;
};
