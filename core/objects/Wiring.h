#pragma once
// The fields a scene must set on a behaviour, declared once beside them:
//
//     Ref<Text> goldText;    // editor-set
//     Ref<FadeEffect> fade;  // editor-set
//     REQUIRED_FIELDS(goldText, fade)
//
// A builder that forgets one would leave a button that does nothing or a
// panel that never shows. The behaviour's code relies on its required fields
// without testing them, and a check over every built scene (UnsetFieldsIn)
// names each one left empty. An entry may be any expression of the members
// without a comma (`backgroundData.roadObject`). Set means: a Ref to a live
// object, a non-null pointer, a non-empty string, an event with a listener, a
// non-empty list whose elements are set (when they are of a kind that can be
// unset).

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/objects/Event.h"
#include "core/objects/Object.h"

class SceneObject;

namespace wiring {

// Each adds `name` to `unset` when the value is not set.
template <class T>
void Check(std::string_view name, const Ref<T>& value, std::vector<std::string>& unset) {
    // By id: a behaviour may declare a Ref to a class it only names.
    if (!Object::Lookup(value.id())) unset.emplace_back(name);
}
template <class T>
void Check(std::string_view name, const std::shared_ptr<T>& value, std::vector<std::string>& unset) {
    if (!value) unset.emplace_back(name);
}
inline void Check(std::string_view name, const std::string& value, std::vector<std::string>& unset) {
    if (value.empty()) unset.emplace_back(name);
}
template <class... Args>
void Check(std::string_view name, const Event<Args...>& value, std::vector<std::string>& unset) {
    if (value.empty()) unset.emplace_back(name);
}

template <class T>
concept Checkable = requires(std::string_view n, const T& v, std::vector<std::string>& u) { Check(n, v, u); };

template <class T>
void Check(std::string_view name, const std::vector<T>& list, std::vector<std::string>& unset) {
    if (list.empty()) {
        unset.emplace_back(name);
        return;
    }
    if constexpr (Checkable<T>) {
        for (size_t i = 0; i < list.size(); ++i)
            Check(std::string(name) + "[" + std::to_string(i) + "]", list[i], unset);
    }
}

/// The next name of a comma-separated list, from `at` on; moves `at` past it.
std::string_view NextName(std::string_view names, size_t& at);

/// The entries of `names` (the declaration's text, "a, b.c, d") whose values,
/// given in the same order, are not set.
template <class... Fields>
std::vector<std::string> Unset(std::string_view names, const Fields&... fields) {
    std::vector<std::string> unset;
    size_t at = 0;
    (Check(NextName(names, at), fields, unset), ...);  // left to right, as named
    return unset;
}

}  // namespace wiring

/// The fields among these left empty, by name; for a behaviour whose
/// UnsetFields adds fields of its own, such as one per row of a table.
#define UNSET_FIELDS(...) ::wiring::Unset(#__VA_ARGS__, __VA_ARGS__)

/// Declares the fields a scene must set; see the top of this file. Goes in the
/// public part of a behaviour, after the fields.
#define REQUIRED_FIELDS(...) \
    std::vector<std::string> UnsetFields() const override { return UNSET_FIELDS(__VA_ARGS__); }

/// A required field left empty, found by UnsetFieldsIn.
struct UnsetField {
    std::string object;     // path of names from the root, "Canvas/Panel/Button"
    std::string behaviour;  // the behaviour's class
    std::string field;      // as declared; a list element as "stars[2]"
};

/// Every required field left empty on the behaviours of `root` and of its
/// whole subtree, inactive objects included.
std::vector<UnsetField> UnsetFieldsIn(const SceneObject& root);
