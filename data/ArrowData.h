#pragma once
// One kind of arrow (authored).

#include "core/objects/SceneObject.h"

class ArrowData {
public:
    int arrowID = 0;               // editor-set
    Ref<SceneObject> arrowObject;   // editor-set: template copied for every shot
};
