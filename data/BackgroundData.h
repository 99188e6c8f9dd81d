#pragma once
// The scenery of a level (authored).

#include "core/objects/SceneObject.h"

class BackgroundData {
public:
    int backgroundID = 0;              // editor-set
    Ref<SceneObject> backgroundObject;  // editor-set: template copied when a level starts
    Ref<SceneObject> roadObject;        // editor-set: template copied when a level starts
};
