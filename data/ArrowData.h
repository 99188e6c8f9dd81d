#pragma once
// One kind of arrow (authored).

#include "core/GameObject.h"

class ArrowData {
public:
    int arrowID = 0;               // editor-set
    Ref<GameObject> arrowObject;   // editor-set: template copied for every shot
};
