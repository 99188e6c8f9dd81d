// The level finds an owned bow however the saved list left the equipping.

#include "core/platform/Files.h"
#include "data/RecordCodec.h"
#include "tests/play/PlayFixture.h"

namespace {

class EquippedBow : public PlayTest {};

// A list from a damaged or old file: the equipped bow not owned, or none
// equipped. The level repairs it as the shop would, instead of showing no bow.
TEST_F(EquippedBow, ALevelEquipsAnOwnedBowWhenTheListEquipsNone) {
    const struct {
        const char* name;
        std::vector<BowSavedData> changed;
    } cases[] = {
        {"the equipped bow not owned", {{1, false, true}, {4, true, false}}},
        {"none equipped", {{1, false, true}}},
        {"none owned", {{1, false, false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DataManager::ResetForTests();
        DataManager::GetInstance();  // creates the files
        std::vector<BowSavedData> list = DataManager::DefaultBows();
        for (const BowSavedData& b : c.changed) list[size_t(b.bowID - 1)] = b;
        ASSERT_TRUE(Files::WriteAtomic(DataManager::bowsDataPath, RecordCodec::EncodeBows(list)));
        Load({});
        Frames(1);
        EXPECT_EQ(GameMaster::instance->currentBow.bowID, 1);
        EXPECT_EQ(GameMaster::instance->currentBow.bowPower.arrowBonus, 5);
        EXPECT_EQ(DataManager::GetInstance().GetBowSelectedID(), 1);
        EXPECT_TRUE(DataManager::GetInstance().GetAllBows()[0].isBought);
    }
}

}  // namespace
