#pragma once
// The scenery of a level (authored).

#include "core/GameObject.h"

class BackgroundData {
public:
    int backgroundID = 0;              // editor-set
    Ref<GameObject> backgroundObject;  // editor-set: template copied when a level starts
    Ref<GameObject> roadObject;        // editor-set: template copied when a level starts
};
