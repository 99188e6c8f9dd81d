/*
 * Gives each tag string one shared definition, as inline static constants in a type without
 * instance data, so several source files can include the header without defining the strings
 * twice.
 */
#pragma once
// The tag strings that contact tests compare scene objects' tags with.

#include <string>

struct GameTags {
    static inline const std::string bowTag = "bow";
    static inline const std::string arrowTag = "arrow";
    // This text is not the member's name, so refer to the constant instead of retyping it.
    static inline const std::string cCleanerTag = "collider_cleaner";
    static inline const std::string backgroundTag = "background";
    static inline const std::string targetTag = "target";
    static inline const std::string enemyTag = "enemy";
    static inline const std::string roadTag = "road";
    static inline const std::string blockerTag = "blocker";
    static inline const std::string shieldTag = "shield";
    static inline const std::string targetsShieldTag = "target_shield";
};
