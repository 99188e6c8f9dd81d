#pragma once
// The gold bonus and the powers a bow brings (authored).

class BowPower {
public:
    int arrowBonus = 0;          // editor-set: gold added to every finished level's bonus
    bool ghostArrow = false;     // editor-set
    bool slowMotion = false;     // editor-set
    bool targetsShield = false;  // editor-set
    bool freezeAll = false;      // editor-set
    bool centerShoot = false;    // editor-set
};
