#include "screens/common/RewardPicture.h"
#include "tests/screens/home/HomeFixture.h"

namespace {

using RewardPictureTest = HomeTest;

// Every kind of reward the game hands out resolves to a picture and a name of its own, drawn from
// the authored records; what no record holds shows the placeholder.
TEST_F(RewardPictureTest, EachRewardKindResolvesToItsOwnPictureAndName) {
    struct Case {
        const char* type;
        const char* id;
        bool known;
        const char* name; // empty: any non-empty name; "-": none
    } cases[] = {
        {"Fish", "shark", true, "SHARK"},
        {"Hat", "crown", true, ""},
        {"Trail", "trail_ice", true, ""},
        {"Ocean", "lostship", true, ""},
        {"MiniGame", "minigame5_level1", true, "Mini game \xC2\xB7 Level 1"},
        {"Coin", "", true, "Coin"},
        {"Gold", "", true, "Coin"},
        {"coin", "", true, "Coin"},
        {"fish", "", true, "Fish"},
        {"Energy", "", true, ""},
        {"X2Coin", "", true, "-"},
        {"NoAds", "", true, "-"},
        {"Mystery", "", true, ""},
        {"Hat", "no_such_hat", false, "-"},
        {"Fish", "no_such_fish", false, "-"},
        {"MiniGame", "minigame5_level99", false, "-"},
        {"MiniGame", "minigame5", false, "-"},
        {"Chest", "", false, "-"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.id);
        RewardPicture::Look look = RewardPicture::Resolve(c.type, c.id);
        EXPECT_EQ(look.picture != RewardPicture::Placeholder, c.known);
        if (std::string(c.name) == "-") EXPECT_TRUE(look.name.empty());
        else if (*c.name) EXPECT_EQ(look.name, c.name);
        else EXPECT_FALSE(look.name.empty());
    }
    // Two hats never share a picture: each is drawn from its own record.
    EXPECT_NE(RewardPicture::Resolve("Hat", "crown").picture, RewardPicture::Resolve("Hat", "turban").picture);
}

TEST_F(RewardPictureTest, AShownRewardReplacesTheOneBeforeAndTheUnknownOneIsMarked) {
    auto* picture = RewardPicture::Create(home->transform(), "Picture", {0, 0}, {200, 200});
    EXPECT_TRUE(picture->Show("Ocean", "lostship"));
    size_t parts = picture->gameObject()->GetComponentsInChildren<engine::ui::Graphic>(true).size();
    EXPECT_TRUE(picture->Show("Ocean", "lostship"));
    EXPECT_EQ(picture->gameObject()->GetComponentsInChildren<engine::ui::Graphic>(true).size(), parts) << "no pieces pile up";
    EXPECT_FALSE(picture->Show("Hat", "no_such_hat"));
    EXPECT_EQ(picture->shown().picture, RewardPicture::Placeholder);
    EXPECT_NE(picture->transform()->Find("Art/placeholder"), nullptr);
}

} // namespace
