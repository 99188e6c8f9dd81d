#pragma once
// Identity of engine objects and the generation-checked handle `Ref<T>`.
//
// Every SceneObject and Component is an `Object` with an id {slot, generation}
// in one registry. A `Ref<T>` stores only that id: once the object is gone the
// slot's generation moves on and the handle reads as empty. A stale handle is
// detected, never dereferenced.

#include <cassert>
#include <cstdint>
#include <type_traits>

struct ObjectId {
    uint32_t slot = 0;        // 0 is never used: a default id is empty
    uint32_t generation = 0;
    constexpr bool operator==(const ObjectId&) const = default;
};

class Object {
public:
    Object();
    /// A copy is a new object with an id of its own.
    Object(const Object&);
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    /// This object's registry id.
    ObjectId id() const { return id_; }
    /// The live object with this id, or nullptr.
    static Object* Lookup(ObjectId id);

private:
    ObjectId id_;
};

namespace detail {
// While a template is being copied, every Ref copied is noted so that the copy
// can point it at the copy's own parts (see Copy).
extern void (*noteRefCopy)(ObjectId*);
}  // namespace detail

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}  // NOLINT: reads like a pointer
    Ref(T* object) : id_(object ? static_cast<const Object*>(object)->id() : ObjectId{}) {}  // NOLINT
    Ref(const Ref& other) : id_(other.id_) { note(); }
    template <class U>
        requires std::is_base_of_v<T, U>
    Ref(const Ref<U>& other) : id_(other.id()) { note(); }  // NOLINT: derived to base
    Ref& operator=(const Ref& other) = default;

    /// The object, or nullptr once it has been destroyed (or was never set).
    T* get() const { return static_cast<T*>(Object::Lookup(id_)); }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const {
        T* p = get();
        assert((p || id_.slot != 0) && "Ref used before it was set");
        assert(p && "Ref used after its object was destroyed");
        return p;
    }
    T& operator*() const { return *operator->(); }
    bool operator==(const Ref& other) const { return id_ == other.id_; }
    bool operator==(const T* other) const { return get() == other; }
    ObjectId id() const { return id_; }

private:
    void note() {
        if (detail::noteRefCopy) detail::noteRefCopy(&id_);
    }
    ObjectId id_;
};

/// A Ref to a component as a more derived type, or empty when it is not one.
template <class T, class U>
Ref<T> RefCast(const Ref<U>& r) {
    return Ref<T>(dynamic_cast<T*>(r.get()));
}
