// The progression panel's layout, as the end screens place it.
#include "engine/ui/RectTransform.h"
#include "screens/common/RewardPicture.h"
#include "screens/common/ScreenKit.h"
#include "screens/progression/GUI_ContentProgression.h"

using namespace engine;
using namespace engine::ui;
using Palette = ScreenKit::Palette;

namespace {
// One reward slot: the reward's picture, its name under it and its rarity tag, faded as a group.
GameObject* RewardSlot(Transform* parent, const std::string& name, Vector2 pos, CanvasGroup*& group,
                       RewardPicture*& picture, Text*& caption, Image*& tag) {
    // The group sits on the disc, and the picture, caption and tag are its children, so one alpha
    // value fades them all. The reference parameters hand the parts back to the caller.
    Image* disc = ScreenKit::Disc(parent, name, pos, 230, Palette::Shallow());
    group = disc->gameObject()->AddComponent<CanvasGroup>();
    picture = RewardPicture::Create(disc->transform(), "Picture", {0, 8}, {210, 200});
    caption = ScreenKit::Label(disc->transform(), "Caption", {0, -118}, {420, 50}, 34, Palette::Text());
    tag = ScreenKit::Panel(disc->transform(), "rariryTag", {-120, 95}, {150, 44}, Palette::Gold(), 22);
    ScreenKit::Label(tag->transform(), "Rarity", {0, 0}, {140, 40}, 26, Palette::Text());
    // The tag starts hidden and its label has no text yet; whoever fills the slot has to set both.
    tag->gameObject()->SetActive(false);
    return disc->gameObject();
}
} // namespace

namespace ProgressionTemplate {

// Builds the panel under the given parent and returns its component with the references filled in.
// The position is local to that parent.
GUI_ContentProgression* Panel(Transform* parent, Vector2 pos) {
    GameObject* root = CreateUIObject("Progression", parent);
    static_cast<RectTransform*>(root->transform())->SetSizeDelta({960, 900});
    root->transform()->SetLocalPosition({pos.x, pos.y, 0});
    auto* p = root->AddComponent<GUI_ContentProgression>();
    root->AddComponent<CollectProgressionEndgame>();
    Transform* r = root->transform();
    // Kills and rank over the fish.
    Transform* stats = ScreenKit::Panel(r, "Stats", {0, 330}, {900, 230}, Palette::Card(), 40)->transform();
    GameObject* pos1 = CreateUIObject("PosClone", stats);
    pos1->transform()->SetLocalPosition({-300, 0, 0});
    // An empty anchor left of the two labels, which start at 120 - 280 = -160.
    p->PosClone.Reset(pos1);
    p->numberKilled.Reset(ScreenKit::Label(stats, "numberKilled", {120, 45}, {560, 80}, 54, Palette::Text()));
    p->numberCurRanking.Reset(ScreenKit::Label(stats, "numberCurRanking", {120, -45}, {560, 80}, 48, Palette::Sand()));

    // The track's step.
    Image* content = ScreenKit::Panel(r, "FishHeadContent", {0, -130}, {900, 620}, Palette::Card(), 40);
    // Both references name the same panel, once as an object and once as an image.
    p->FishHeadContent.Reset(content->gameObject());
    p->background.Reset(content);
    Transform* c = content->transform();
    p->TitleProgress.Reset(
        ScreenKit::Label(c, "TitleProgress", {0, 250}, {820, 80}, 50, Palette::Gold(), "UNLOCK_NEW_FISH"));
    Image* level = ScreenKit::Disc(c, "Level", {-380, 250}, 90, Palette::Play());
    p->NoProgress.Reset(ScreenKit::Label(level->transform(), "NoProgress", {0, 0}, {90, 80}, 44, Palette::Text()));
    GameObject* window = CreateUIObject("RewardWindow", c);
    static_cast<RectTransform*>(window->transform())->SetSizeDelta({600, 260});
    window->transform()->SetLocalPosition({0, 60, 0});
    CanvasGroup* g = nullptr;
    RewardPicture* pic = nullptr;
    Text* cap = nullptr;
    Image* tag = nullptr;
    // The four locals are reused for both slots, so the first slot's parts must be stored before
    // the second call overwrites them.
    p->imgCurrentProgress.Reset(RewardSlot(window->transform(), "imgCurrentProgress", {0, 0}, g, pic, cap, tag));
    p->cvCurrentProgress.Reset(g);
    p->currentPicture.Reset(pic);
    p->currentCaption.Reset(cap);
    p->rariryTag.Reset(tag);
    // The offset of 600 equals the window's width: moving this slot left by one window width puts
    // it exactly where the current one stands.
    p->imgNextProgress.Reset(RewardSlot(window->transform(), "imgNextProgress", {600, 0}, g, pic, cap, tag));
    p->cvNextProgress.Reset(g);
    p->nextPicture.Reset(pic);
    p->nextCaption.Reset(cap);
    p->rariryTag2.Reset(tag);
    // At this point g refers to the next slot's group, because the second call replaced it. Only
    // that slot starts invisible.
    g->alpha = 0;
    // A child of the content panel, not of the reward window or a slot, so it stays in place if
    // the slots are moved or faded.
    Image* lock = ScreenKit::Disc(c, "LockIconProgress", {95, 150}, 64, Palette::Deep());
    ScreenKit::Label(lock->transform(), "Lock", {0, 0}, {60, 60}, 36, Palette::Gold())->SetText("?");
    p->LockIconProgress.Reset(lock->gameObject());
    p->descText.Reset(ScreenKit::Label(c, "descText", {0, -80}, {600, 60}, 40, Palette::Gold()));

    // The bar the heads fly into.
    Image* track = ScreenKit::Panel(c, "sliderProgress", {-40, -140}, {640, 56}, Palette::Deep(), 10);
    Image* fill = ScreenKit::Panel(track->transform(), "Fill", {}, {0, 0}, Palette::Green());
    // Anchors stretched to the track's corners, with a size of zero, make the fill take its extent
    // from the track.
    fill->rectTransform()->SetAnchors({0, 0}, {1, 1});
    auto* bar = track->gameObject()->AddComponent<Slider>();
    bar->fillRect.Reset(fill->rectTransform());
    // The bar only displays progress; a tap or drag must not change its value.
    bar->SetInteractable(false);
    p->sliderProgress.Reset(bar);
    p->txtProgress.Reset(ScreenKit::Label(track->transform(), "txtProgress", {0, 0}, {400, 56}, 38, Palette::Text()));
    GameObject* landing = CreateUIObject("posHeadCollected", c);
    // Level with the bar and just past its end: the track reaches -40 + 320 = 280, and this point
    // lies 50 further right.
    landing->transform()->SetLocalPosition({330, -140, 0});
    p->posHeadCollected.Reset(landing);
    // A child of the landing point, so it shows up where the heads arrive. It stays inactive until
    // something turns it on.
    Image* burst = ScreenKit::Disc(landing->transform(), "particleHeadCollected", {0, 0}, 120,
                                   Color::FromBytes(255, 230, 120, 150));
    burst->gameObject()->SetActive(false);
    p->particleHeadCollected.Reset(burst->gameObject());
    p->txtNumberHeadDouble.Reset(
        ScreenKit::Label(c, "txtNumberHeadDouble", {330, -80}, {160, 60}, 44, Palette::Gold()));

    // The double reward, offered after the flight.
    GameObject* reward = CreateUIObject("rewardGo", c);
    // The 100-high button reaches down to -290, which leaves 20 above the panel's lower edge at
    // -310.
    reward->transform()->SetLocalPosition({0, -240, 0});
    ScreenKit::MakeButton(
        reward->transform(), "OnClickDoubleReward", {0, 0}, {460, 100}, Palette::Green(), "DOUBLE_HEADS",
        [p] { p->OnClickDoubleReward(); }, 45);
    // Holds the wrapper, so switching it on or off takes the button along.
    p->rewardGo.Reset(reward);
    return p;
}

} // namespace ProgressionTemplate
