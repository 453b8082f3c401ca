/*
 * Drives the home screen's upgrade and use popups, then its promotion carousel, by calling their
 * handlers directly and checking callback counts, preview children and panel positions. The popup
 * tests show the same popup several times with different records, so anything kept from an earlier
 * showing would appear in the later checks. The carousel timing runs on a small hand-built object
 * tree with its own runtime, while the slide and dot count is checked on the booted home screen,
 * whose carousel is switched off and on after each remote config change.
 */
#include "data/config/RemoteConfig.h"
#include "engine/ui/RectTransform.h"
#include "screens/common/ScreenFishPreview.h"
#include "screens/home/HomeWidgets.h"
#include "screens/home/UpgradeFishPopup.h"
#include "screens/home/UseFishPopup.h"
#include "tests/screens/home/HomeFixture.h"

using Korvalkit::GUI::GUIName;

namespace {

// Describes each preview under the holder as fish id, "@" and level, in child order, for example
// "shark@1". Children without a preview are skipped. Comparing the whole list therefore also
// catches a leftover or doubled preview.
std::vector<std::string> PreviewIds(engine::Transform* holder) {
    std::vector<std::string> out;
    for (auto* child : holder->children())
        if (auto* p = child->GetComponent<ScreenFishPreview>())
            out.push_back(p->fishId + "@" + std::to_string(p->level));
    return out;
}

TEST_F(HomeTest, UpgradePopupRebuildsItsPreviewsAndAnswersOncePerShowing) {
    const auto& fish = fishConfig().FishDatas;
    ASSERT_GE(fish.size(), 2u);
    int plays = 0, upgrades = 0;
    // Each call makes a fresh record, but all of them count into the same two integers, so the
    // totals below run across showings.
    auto record = [&](const std::string& id) {
        auto d = std::make_shared<UpgradeFishPopup::Data>();
        d->fishId = id;
        d->OnPlay = [&] { ++plays; };
        d->OnUpgrade = [&] { ++upgrades; };
        return d;
    };
    gui->ShowGUI(GUIName::GUI_UpgradeFishPopupHandler, {record(fish[0].Id)});
    auto* popup = gui->GetGUI<UpgradeFishPopup>(GUIName::GUI_UpgradeFishPopupHandler);
    ASSERT_NE(popup, nullptr);
    // Hiding and showing again with another fish checks the rebuild: had the first fish's previews
    // stayed, the lists below would hold two entries each.
    gui->HideGUI(GUIName::GUI_UpgradeFishPopupHandler, {});
    rt->StepFrames(2, kDt);
    gui->ShowGUI(GUIName::GUI_UpgradeFishPopupHandler, {record(fish[1].Id)});
    EXPECT_EQ(PreviewIds(popup->lv1Parent.get()), (std::vector<std::string>{fish[1].Id + "@0"}));
    EXPECT_EQ(PreviewIds(popup->lv2Parent.get()), (std::vector<std::string>{fish[1].Id + "@1"}));

    // a failed video changes nothing and leaves the popup usable; a good one upgrades once
    popup->OnCompletedAds(false);
    EXPECT_FALSE(popup->answered());
    popup->OnCompletedAds(true);
    // The second success and the play click come after the popup has been answered, so neither may
    // reach a callback: upgrades stays at 1 and plays at 0.
    popup->OnCompletedAds(true);
    popup->OnPlayBtnClick();
    EXPECT_EQ(upgrades, 1);
    EXPECT_EQ(plays, 0);
    EXPECT_TRUE(gui->IsShowed(GUIName::GUI_UpgradeFishPopupHandler));

    // offline the video fails at once: play still works, once
    gui->HideGUI(GUIName::GUI_UpgradeFishPopupHandler, {});
    rt->StepFrames(2, kDt);
    // A new showing must accept an answer again. The unknown id also checks that both holders end
    // up empty, without the previews of the fish shown before.
    gui->ShowGUI(GUIName::GUI_UpgradeFishPopupHandler, {record("no_such_fish")});
    EXPECT_TRUE(popup->lv1Parent->children().empty());
    EXPECT_TRUE(popup->lv2Parent->children().empty());
    popup->OnUpgradeBtnClick();
    // The frames give the failed video time to report back before play is clicked.
    rt->StepFrames(3, kDt);
    popup->OnPlayBtnClick();
    popup->OnPlayBtnClick();
    // Only the first of the two play clicks counts. The upgrade total is still the 1 from the
    // earlier showing, so the failed video added nothing.
    EXPECT_EQ(plays, 1);
    EXPECT_EQ(upgrades, 1);
}

TEST_F(HomeTest, UseFishPopupKeepsItsRecordAndShowsEachKindOfItem) {
    auto& assets = GameConfigManager::Instance()->FishAssetsConfig;
    ASSERT_FALSE(assets.MapAssets.empty());
    ASSERT_FALSE(assets.HatAssets.empty());
    int uses = 0, closes = 0;
    auto d = std::make_shared<UseFishPopup::Data>();
    d->Title = "Try this";
    d->UnlockType = "Fish";
    d->UnlockId = fishConfig().FishDatas.front().Id;
    d->OnUse = [&] { ++uses; };
    d->OnClose = [&] { ++closes; };
    gui->ShowGUI(GUIName::GUI_UseFishPopupHandler, {d});
    auto* popup = gui->GetGUI<UseFishPopup>(GUIName::GUI_UseFishPopupHandler);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->text->text(), "Try this");
    // A fish is shown by a preview placed under the image, at level 2, so the image itself is
    // switched off and serves only as the holder.
    EXPECT_FALSE(popup->fishImage->enabled());
    EXPECT_EQ(PreviewIds(popup->fishImage->transform()), (std::vector<std::string>{d->UnlockId + "@2"}));
    popup->OnUseClicked();
    // Use has already answered this showing, so the close click must not run the close callback as
    // well.
    popup->OnCloseClicked();
    EXPECT_EQ(uses, 1);
    EXPECT_EQ(closes, 0);

    // What each item type should produce: the state of the popup's visual switch and the scale of
    // its image. An ocean takes state 1 at triple size, a hat state 0 at normal size, and a type
    // the popup does not know gets the same look as the hat.
    struct Case {
        const char* type;
        std::string id;
        int look;
        float scale;
    } cases[] = {{"Ocean", assets.MapAssets.front().Id, 1, 3.f},
                 {"Hat", assets.HatAssets.front().Id, 0, 1.f},
                 {"Sticker", "x", 0, 1.f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        d->UnlockType = c.type;
        d->UnlockId = c.id;
        // The same record is changed and shown again without hiding the popup first. Going from
        // the ocean to the hat also checks that the scale returns from 3 to 1.
        popup->Show({d});
        EXPECT_EQ(popup->popupVS->CurrentState(), c.look);
        EXPECT_FLOAT_EQ(popup->fishImage->transform()->localScale().x, c.scale);
        EXPECT_TRUE(popup->fishImage->enabled()); // no fish preview left over from the fish showing
        EXPECT_TRUE(popup->fishImage->transform()->children().empty());
    }
    // an empty parameter array keeps the title and the callbacks
    popup->Show({});
    EXPECT_EQ(popup->text->text(), "Try this");
    popup->OnCloseClicked();
    // The close click counts this time, though it was ignored after the use click above: showing
    // the popup again lets it take a new answer.
    EXPECT_EQ(closes, 1);
}

// A carousel of `pages` pages under a runtime of its own.
struct Carousel {
    // Declared first, so the runtime exists before the constructor body creates objects in it. The
    // two pointers below do not own what they point to.
    engine::Runtime rt;
    PromoteSlider* slider = nullptr;
    engine::ui::SimpleScrollSnap* snap = nullptr;
    explicit Carousel(int pages) {
        auto* go = engine::ui::CreateUIObject("Slider");
        engine::ui::RectOf(go)->SetSizeDelta({400, 200});
        // The object stays inactive until the content, the pages and the link between slider and
        // scroll snap are in place, so nothing is enabled half wired.
        go->SetActive(false);
        snap = go->AddComponent<engine::ui::SimpleScrollSnap>();
        snap->infinitelyScroll = true;
        auto* content = engine::ui::CreateUIObject("Content", go->transform());
        snap->content.Reset(engine::ui::RectOf(content));
        for (int i = 0; i < pages; ++i) {
            auto* page = engine::ui::CreateUIObject("Page", content->transform());
            engine::ui::RectOf(page)->SetSizeDelta({400, 200});
        }
        slider = go->AddComponent<PromoteSlider>();
        slider->simpleScrollSnap.Reset(snap);
        go->SetActive(true);
    }
};

TEST(PromoteSliderTest, TurnsOnTheFrameAfterTheIntervalAndNeverWithOnePageOrNone) {
    Carousel three(3);
    // The limit put back at the end, about a third of a second, is shorter than the 0.5 second
    // step used here and would cut each frame short.
    engine::Time::SetMaximumDeltaTime(1.f); // steady half-second frames
    int turnedOn = -1;                      // frames counted from the first one the carousel runs in
    // Stops at the first frame that leaves panel 0, or after seven frames with turnedOn still -1,
    // which fails the check instead of looping on.
    for (int frame = 1; frame <= 7 && turnedOn < 0; ++frame) {
        three.rt.Step(0.5f);
        if (three.snap->CurrentPanel() != 0) turnedOn = frame;
    }
    // Four frames leave the first page up and the fifth turns it, at 5 x 0.5 = 2.5 seconds of
    // stepped time.
    EXPECT_EQ(turnedOn, 5);

    for (int pages : {0, 1}) {
        Carousel few(pages);
        // Twenty half-second frames are 10 seconds, four times what three pages needed to turn.
        // The timer must not even start counting.
        few.rt.StepFrames(20, 0.5f);
        EXPECT_EQ(few.snap->CurrentPanel(), 0) << pages;
        EXPECT_FLOAT_EQ(few.slider->timer, 0.f) << pages;
    }
    // The limit is shared by the whole process, so it is put back for later tests. The checks
    // above are non-fatal, so a failed one still reaches this line.
    engine::Time::SetMaximumDeltaTime(0.3333333f);
}

} // namespace

// The carousel offers the pass only while the pass is on, and keeps one dot per slide.
TEST_F(HomeTest, TheCarouselDropsThePassSlideWhileThePassIsOff) {
    // Slides are named after the popup they open, so the name is built from the enum value instead
    // of a fixed number.
    const std::string passSlide = "ButtonOpenPopup_" + std::to_string(GUIName::GUI_BattlePassPopupHandler);
    // Returns the slide count and the dot count. The lambda returns a value, which rules out the
    // fatal ASSERT macros, so an absent object is reported and counted as 0.
    auto slidesAndDots = [] {
        engine::GameObject* content = engine::GameObject::Find("Content");
        engine::GameObject* dots = engine::GameObject::Find("Pagination");
        EXPECT_NE(content, nullptr);
        EXPECT_NE(dots, nullptr);
        return std::make_pair(content ? content->transform()->children().size() : 0,
                              dots ? dots->transform()->children().size() : 0);
    };
    FirebaseConfig remote = RemoteConfig::Current();
    remote.EnableXmasBattlePass = true;
    RemoteConfig::Set(remote);
    engine::GameObject* frame = engine::GameObject::Find("PromoteSlider");
    ASSERT_NE(frame, nullptr);
    // Switching the frame off and on makes the carousel rebuild from the config just set; setting
    // the config alone is not what the test relies on.
    frame->SetActive(false);
    frame->SetActive(true);
    EXPECT_NE(engine::GameObject::Find(passSlide), nullptr);
    auto [slidesOn, dotsOn] = slidesAndDots();
    EXPECT_EQ(slidesOn, dotsOn);

    remote.EnableXmasBattlePass = false;
    RemoteConfig::Set(remote);
    frame->SetActive(false);
    frame->SetActive(true);
    EXPECT_EQ(engine::GameObject::Find(passSlide), nullptr);
    auto [slidesOff, dotsOff] = slidesAndDots();
    // With n slides while the pass is on, n - 1 must remain, each with its dot. A dot left behind
    // would fail the next check.
    EXPECT_EQ(slidesOff, slidesOn - 1);
    EXPECT_EQ(dotsOff, slidesOff);
}
