/*
 * Checks the fish preview used on screens outside a match: ChangeFish builds a copy of the named
 * fish under FishParent, dresses it with a hat and trail, and lights a glow for the rarer fish.
 * The fixture supplies the config, the registered templates and an empty parent. The tests then
 * call ChangeFish repeatedly, because replacing or clearing the earlier copy matters as much as
 * building the new one.
 */
#include <gtest/gtest.h>

#include "data/config/GameConfigManager.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "match/fish/view/FishBody.h"
#include "match/fish/view/FishRenderTexture.h"
#include "match/fish/view/FishTemplates.h"

using namespace engine;

namespace {
class Preview : public ::testing::Test {
protected:
    Runtime rt;
    FishRenderTexture* preview = nullptr;
    void SetUp() override {
        GameObject::Create("Config")->AddComponent<GameConfigManager>();
        FishTemplates::RegisterAll();
        GameObject* screen = GameObject::Create("Screen");
        preview = screen->AddComponent<FishRenderTexture>();
        preview->FishParent.Reset(GameObject::Create("FishParent", screen->transform()));
        // No test here steps a frame, so the results are read straight after ChangeFish.
        preview->useAnimation = false;
    }
    // Needs a body, so the tests assert on Body() before calling it. A missing glow child counts
    // as not glowing, and the child is looked up by exactly this spelling.
    bool Glowing() {
        FishBody* body = preview->Body();
        Transform* glow = body->GetAnimator()->transform()->Find("Fish_GLow");
        return glow && glow->gameObject()->activeSelf();
    }
};
} // namespace

TEST_F(Preview, ShowsTheFishWithHatTrailAndGlowByRarity) {
    preview->ChangeFish("pufferfish", "crown", "trail_fire"); // a rare fish
    FishBody* body = preview->Body();
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(preview->FishCopy()->transform()->IsChildOf(preview->FishParent->transform()));
    EXPECT_NE(body->GetHat(), nullptr);
    EXPECT_NE(body->GetTrail(), nullptr);
    EXPECT_EQ(body->GetTrail()->transform()->localPosition().x, -2.5f) << "screen layout of the trail";
    EXPECT_TRUE(Glowing());

    preview->ChangeFish("clownfish", "", ""); // a common fish, nothing worn
    // Fetched again because the earlier pointer belonged to the pufferfish copy, which ChangeFish
    // has replaced.
    body = preview->Body();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->GetHat(), nullptr);
    EXPECT_EQ(body->GetTrail(), nullptr);
    EXPECT_FALSE(Glowing());
    int copies = preview->FishParent->transform()->childCount();
    EXPECT_EQ(copies, 1) << "the previous copy is gone";
}

TEST_F(Preview, UnknownFishShowsNothing) {
    // A known fish goes first, so the null copy and zero children further down prove that a failed
    // change also removes what was shown before.
    preview->ChangeFish("shark", "cap", "");
    ASSERT_NE(preview->FishCopy(), nullptr);
    // Emptied here so that the message found below can come only from the unknown fish.
    Debug::ClearHistory();
    preview->ChangeFish("nosuchfish", "cap", "trail_ice");
    EXPECT_EQ(preview->FishCopy(), nullptr);
    EXPECT_EQ(preview->FishParent->transform()->childCount(), 0);
    EXPECT_TRUE(Debug::HistoryContains("no fish shown"));
    preview->SetLevel(2); // harmless without a copy

    // a template that carries no body counts the same
    RegisterTemplate("body_shark", [](Transform* parent) { return GameObject::Create("bare", parent); });
    preview->ChangeFish("shark", "", "");
    EXPECT_EQ(preview->FishCopy(), nullptr);
    EXPECT_EQ(preview->FishParent->transform()->childCount(), 0);
    // The bare body_shark was registered outside the fixture's own objects, so the usual templates
    // are registered again before leaving.
    FishTemplates::RegisterAll();
}
