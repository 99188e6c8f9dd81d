#pragma once
// One bow on sale and in play (authored).

#include "core/objects/SceneObject.h"
#include "data/ArrowData.h"
#include "data/BowPower.h"

class BowData {
public:
    int bowID = 0;               // editor-set: counted from 1, links to BowSavedData
    Ref<SceneObject> bowObject;   // editor-set: template copied when a level starts
    ArrowData arrowData;         // editor-set
    int bowPrice = 0;            // editor-set
    BowPower bowPower;           // editor-set
};
