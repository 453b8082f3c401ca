#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "data/battlepass/XmasBattlePassConfig.h"
#include "engine/core/Routine.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/UIVisualState.h"
#include "framework/GUI/GUIBase.h"
#include "framework/GUI/GUIHandlerBase.h"

class BattlePassPopup;

// One reward cell of the track. Looks of `unlockState`: 0 locked, 1 claimable, 2 claimed.
class GUI_BattlePassItem : public engine::Component {
public:
    using ClaimAction = std::function<void(int level, bool isPremium, GUI_BattlePassItem* view)>;

    engine::Ref<engine::ui::Text> txtRewardName, fishAmount;
    engine::Ref<engine::ui::Image> imgView, bgView;
    std::vector<engine::Ref<engine::ui::Text>> levels;
    engine::Ref<engine::GameObject> levelNode;
    engine::Ref<engine::ui::Image> premium;
    engine::Ref<engine::ui::UIVisualState> unlockState;
    engine::Color freeBg, premiumBg;

    BattlePassProgression data;
    ClaimAction acClaim;
    engine::Ref<BattlePassPopup> root;

    void Init(BattlePassPopup* screen, const BattlePassProgression& entry, ClaimAction claim);
    void RefreshData();
    void RefreshView();
    void ClaimClick();
    bool WantsUpdates() const override { return false; }
};

// The battle pass: a horizontal track of free and premium rewards with one checkpoint per level,
// the progress line, the energy gauge with its regeneration countdown, and the claims.
class BattlePassPopup : public Korvalkit::GUI::GUIBase {
public:
    static constexpr int MAX_ENERGY = 150;
    // The line's own units: level 1 sits this far from its start, the top level this much further.
    static constexpr float LineFirstLevel = 219;
    static constexpr float LineSpan = 9000;
    static constexpr float LineMinWidth = 80;

    std::vector<BattlePassProgression> lstData;
    // Templates of one cell and one checkpoint (a picture with a text child).
    std::string prefab = "BattlePassItem";
    engine::Ref<engine::ui::RectTransform> content;
    float startX = 0, itemDistance = 0, itemFreeY = 0, itemPremiumY = 0, checkpointY = 0;
    std::string checkPointLocaltion = "BattlePassCheckpoint";
    engine::Color locationActive, locationInActive;
    // The line grows in its own units inside `lineSpace`, which is scaled onto the cell pitch.
    engine::Ref<engine::ui::RectTransform> lineSpace, lineRect, indicator;
    engine::Ref<engine::ui::Text> txtCurrentFishBone, txtEnergy, txtRegen;
    engine::Ref<engine::ui::Image> energyProgress;
    engine::Ref<engine::ui::ScrollRect> track;

    bool isInit = false;
    std::vector<engine::Ref<GUI_BattlePassItem>> items;
    std::map<int, engine::Ref<engine::ui::Image>> dicLocation;
    int maxLevel = 0;

    bool Show(const Korvalkit::GUI::GUIParams& parameter) override;
    void Hide(const Korvalkit::GUI::GUIParams& parameter) override;
    void HidePopup();
    // The back key closes the pass, as its close button does.
    void OnBackKeyAndroid() override { HidePopup(); }
    void Init();
    void InitItems();
    void RefreshLocationActive();
    void ClaimClick(int level, bool isPremium, GUI_BattlePassItem* view);
    void ShowClaimRewardPopup(const BattlePassProgression& data);
    void Set1Energy();

    // Icon and upper-cased name of one reward (a view made by MakeRewardView).
    static void UpdateView(const BattlePassProgression& data, engine::ui::Image* view, engine::ui::Text* txtRewardName);
    // The configuration's sprite name for a sprite-backed reward type; empty for any other.
    static std::string GetView(const std::string& type, const std::string& id);
    // The line's width for a pass at `unlockedLevel` with `currentFish` bones, on a track whose
    // highest level is `trackMaxLevel`; never below 80, a broken table gives no partial step.
    static float LineWidth(const XmasBattlePassConfig& config, int trackMaxLevel, int unlockedLevel, int currentFish);
    // Seconds until the next regeneration, clamped to [0, 3 h].
    static int64_t SecondsToNextEnergy(const std::string& lastTimeRegenEnergy);
    // An icon holder UpdateView can draw every reward into.
    static engine::ui::Image* MakeRewardView(engine::Transform* parent, const std::string& name, engine::Vector2 pos,
                                             float diameter);

    static constexpr const char* TemplateName = "BattlePassPopup";
    static void RegisterTemplate();

private:
    // Step two of a claim: the reward of the entry's type; gives the entry the claim popup shows.
    std::optional<BattlePassProgression> GrantByType(const BattlePassProgression& entry);
    void StopRoutines();
    engine::Routine RegenCountdown();
    engine::Routine MoveIndicator();
    engine::RoutineId regen_ = 0, indicatorRoutine_ = 0;
};

class BattlePassPopupHandler : public Korvalkit::GUI::GUIHandlerBase {};
