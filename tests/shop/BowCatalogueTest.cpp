// The bows on sale as authored: what the shop and the saved bow list expect
// of them, and that a dearer bow changes the rewards, not the flight.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "content/BowTemplates.h"
#include "content/Bows.h"
#include "core/Engine.h"
#include "core/objects/Scene.h"
#include "core/physics/Physics.h"
#include "core/render/Render.h"
#include "data/DataManager.h"
#include "shooting/ArrowController.h"

namespace {

// Holds the authored bows and their names as two lists matched by position: names[i] belongs to
// bows[i].
class BowCatalogueTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Comes before LoadBows, because the loaded bows refer to bow and arrow objects made from
        // templates.
        RegisterBowTemplates();
        bows = LoadBows();
        names = LoadBowNames();
    }
    Engine engine;  // templates are built inside a live engine
    std::vector<BowData> bows;
    std::vector<std::string> names;
};

// Counts the five on/off powers; the arrow bonus is a number and is compared on its own.
int PowerCount(const BowPower& p) {
    return int(p.ghostArrow) + int(p.slowMotion) + int(p.targetsShield) + int(p.freezeAll) + int(p.centerShoot);
}

TEST_F(BowCatalogueTest, BowsCarryTheIdsOneToNWithinTheSavedListAndRiseInPriceAndReward) {
    // Two bows are the least that gives the comparison with a cheaper neighbour something to
    // compare.
    ASSERT_GE(bows.size(), 2u);
    ASSERT_LE(int(bows.size()), DataManager::bowCount);
    ASSERT_EQ(names.size(), bows.size());
    EXPECT_EQ(bows[0].bowPrice, 0) << "the first bow is everyone's";
    std::set<std::string> distinct;
    for (size_t i = 0; i < bows.size(); ++i) {
        const BowData& bow = bows[i];
        SCOPED_TRACE("bow " + std::to_string(bow.bowID));
        // Ids must follow the list order without gaps: the shop tests reach a bow by id - 1, and
        // the saved list has room for bowCount entries.
        EXPECT_EQ(bow.bowID, int(i) + 1);
        EXPECT_FALSE(names[i].empty());
        distinct.insert(names[i]);
        if (i == 0) continue;
        const BowData& cheaper = bows[i - 1];
        EXPECT_GT(bow.bowPrice, cheaper.bowPrice);
        EXPECT_GT(bow.bowPower.arrowBonus, cheaper.bowPower.arrowBonus);
        // Price and bonus must rise strictly, but the number of powers may stay level. Only the
        // count is compared, so a dearer bow may trade one power for another.
        EXPECT_GE(PowerCount(bow.bowPower), PowerCount(cheaper.bowPower));
    }
    EXPECT_EQ(distinct.size(), bows.size());
}

TEST_F(BowCatalogueTest, EachBowHasItsOwnPicturesAndEveryArrowFliesAlike) {
    ASSERT_FALSE(bows.empty());
    // The first bow's arrow is the yardstick for the rest, so retuning it means retuning every
    // arrow.
    const SceneObject* first = bows[0].arrowData.arrowObject.get();
    ASSERT_NE(first, nullptr);
    const RigidBody* tuned = first->Find<RigidBody>();
    const BoxCollider* tunedBox = first->Find<BoxCollider>();
    const float tunedPull = first->Find<ArrowController>()->lp2->transform()->localPosition().x;
    for (const BowData& bow : bows) {
        SCOPED_TRACE("bow " + std::to_string(bow.bowID));
        const SceneObject* bowObject = bow.bowObject.get();
        const SceneObject* arrow = bow.arrowData.arrowObject.get();
        ASSERT_NE(bowObject, nullptr);
        ASSERT_NE(arrow, nullptr);
        EXPECT_EQ(bowObject->Find<SpriteRenderer>()->sprite->key(), "sprites/" + BowPictureFile(bow.bowID));
        EXPECT_EQ(arrow->Find<SpriteRenderer>()->sprite->key(), "sprites/" + ArrowPictureFile(bow.bowID));

        const RigidBody* body = arrow->Find<RigidBody>();
        const BoxCollider* box = arrow->Find<BoxCollider>();
        ASSERT_NE(body, nullptr);
        ASSERT_NE(box, nullptr);
        // The comparisons are exact, without a tolerance: mass, gravity, box and pull marker
        // together decide how an arrow is drawn, flies and hits, and the same pull must give the
        // same shot with any bow.
        EXPECT_EQ(body->mass(), tuned->mass());
        EXPECT_EQ(body->gravityScale(), tuned->gravityScale());
        EXPECT_TRUE(box->isTrigger);
        EXPECT_EQ(box->size, tunedBox->size);
        EXPECT_EQ(box->offset, tunedBox->offset);
        EXPECT_EQ(arrow->Find<ArrowController>()->lp2->transform()->localPosition().x, tunedPull);
    }
}

}  // namespace
