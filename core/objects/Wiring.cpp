/*
 * Walks an object tree and reports each required field left empty, with the object's path, the
 * behaviour's class and the field's name. Collect asks each behaviour for its unset fields,
 * parents before children. NextName serves the other end: wiring::Unset calls it once per field to
 * pair the declaration's text with the values.
 */
#include "core/objects/Wiring.h"

#include <typeinfo>
#if defined(__GNUG__)
#include <cxxabi.h>
#include <cstdlib>
#endif

#include "core/objects/SceneObject.h"

namespace wiring {

// For "a, b.c, d", `at` goes 0, 2, 7, 9 while the calls return "a", "b.c" and "d". At the end of
// the text it returns an empty name.
std::string_view NextName(std::string_view names, size_t& at) {
    const size_t comma = names.find(',', at);
    std::string_view name = names.substr(at, comma == std::string_view::npos ? std::string_view::npos : comma - at);
    at = comma == std::string_view::npos ? names.size() : comma + 1;
    while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    return name;
}

}  // namespace wiring

namespace {

std::string ClassName(const Behaviour& b) {
    const char* raw = typeid(b).name();
#if defined(__GNUG__)
    int status = 0;
    // The demangled name is allocated with malloc, hence the copy and the free.
    char* readable = abi::__cxa_demangle(raw, nullptr, nullptr, &status);
    if (status == 0 && readable) {
        std::string out(readable);
        std::free(readable);
        return out;
    }
#endif
    return raw;
}

std::string PathOf(const SceneObject& object) {
    std::string path = object.name;
    for (const Transform* t = object.transform()->parent(); t; t = t->parent())
        path = t->sceneObject()->name + "/" + path;
    return path;
}

void Collect(const SceneObject& object, std::vector<UnsetField>& out) {
    for (const auto& component : object.components()) {
        const auto* behaviour = dynamic_cast<const Behaviour*>(component.get());
        if (!behaviour) continue;
        for (std::string& field : behaviour->UnsetFields())
            out.push_back({PathOf(object), ClassName(*behaviour), std::move(field)});
    }
    for (const Transform* child : object.transform()->children()) Collect(*child->sceneObject(), out);
}

}  // namespace

std::vector<UnsetField> UnsetFieldsIn(const SceneObject& root) {
    std::vector<UnsetField> out;
    Collect(root, out);
    return out;
}
