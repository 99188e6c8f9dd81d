/*
 * Turns authored text into JSON and words what is wrong with it. Parse first measures the nesting
 * with a plain scan, which needs no recursion, and only then runs the parser; KindProblem checks
 * single fields of the result. Problems with the text or a field's kind come back as messages, not
 * exceptions.
 */
#include "content/AuthoredJson.h"

namespace {
// The deepest nesting of brackets outside strings, counted only up to `stop`.
int NestingDepth(const std::string& text, int stop) {
    // Counts without checking that brackets match: "[{}]" gives 2. Text with a stray closing
    // bracket can take the depth below zero, but the parser refuses such text.
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (const char c : text) {
        if (inString) {
            // The character after a backslash is skipped, so an escaped quote does not end the
            // string.
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
            // With a stop of 32 this returns 33 at the first bracket too deep, leaving the rest
            // unread.
            if (deepest > stop) return deepest;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

const char* NameOf(AuthoredJson::Kind kind) {
    switch (kind) {
        case AuthoredJson::Kind::Number: return "a number";
        case AuthoredJson::Kind::Integer: return "a whole number";
        case AuthoredJson::Kind::Text: return "text";
        case AuthoredJson::Kind::Flag: return "true or false";
        case AuthoredJson::Kind::Object: return "an object";
        case AuthoredJson::Kind::List: return "a list";
    }
    return "?";
}

bool IsKind(const nlohmann::json& v, AuthoredJson::Kind kind) {
    // Number also takes whole numbers: 3 passes as Number and Integer, 3.0 only as Number.
    switch (kind) {
        case AuthoredJson::Kind::Number: return v.is_number();
        case AuthoredJson::Kind::Integer: return v.is_number_integer();
        case AuthoredJson::Kind::Text: return v.is_string();
        case AuthoredJson::Kind::Flag: return v.is_boolean();
        case AuthoredJson::Kind::Object: return v.is_object();
        case AuthoredJson::Kind::List: return v.is_array();
    }
    return false;
}
}  // namespace

std::optional<nlohmann::json> AuthoredJson::Parse(const std::string& text, std::string* error) {
    if (NestingDepth(text, maxDepth) > maxDepth) {
        if (error) *error = "nested deeper than " + std::to_string(maxDepth) + " levels";
        return std::nullopt;
    }
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        if (error) *error = e.what();
        return std::nullopt;
    }
}

std::string AuthoredJson::KindProblem(const nlohmann::json& holder, const char* key, Kind kind,
                                      const std::string& where) {
    const auto it = holder.find(key);
    // A missing key is no problem here, so a required field needs its own check. A holder that is
    // not an object also finds nothing and passes.
    if (it == holder.end() || IsKind(*it, kind)) return {};
    return "\"" + where + "." + key + "\" must be " + NameOf(kind) + ", not " + it->dump();
}
