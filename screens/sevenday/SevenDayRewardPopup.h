#pragma once
#include <string>
#include <vector>

#include "data/config/SevenDayRewardConfig.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/UIVisualState.h"
#include "engine/ui/Widgets.h"
#include "framework/GUI/GUIBase.h"
#include "framework/GUI/GUIHandlerBase.h"

class SevenDayRewardView;
class SevenDayRewardPopup;

// One row of a day: the free row or the coin row.
class SevenDayRewardItemView : public engine::Component {
public:
    engine::Ref<engine::ui::UIVisualState> rewardAmountState, claimBtnBgState, claimBtnPriceState;
    std::vector<engine::Ref<engine::ui::Image>> rewardItemViews;
    std::vector<engine::Ref<engine::ui::Text>> rewardItemNames; // the item's name under its icon
    engine::Ref<engine::ui::Image> bgView;
    std::vector<engine::Color> bgSprite; // row backgrounds: 0 free, then the coin rows' PaidBg
    engine::Ref<engine::ui::Text> rewardCoinAmount, txtCoinPrice, txtAdsPrice, saleTag;
    engine::Ref<engine::GameObject> saleGO, claimedMaskGo;
    engine::Ref<engine::ui::Button> btnClaim;

    std::string id;
    std::vector<SenDayItemReward> Rewards;
    const SevenDayRecordConfig* record = nullptr;
    bool claimed = false, claimedWithCoin = false, isDayPass = false, isFree = false, replaceWithCoin = false;
    int adsAmount = 0;
    SevenDayRewardView* parent = nullptr;
    // A video asked for and not answered yet; its answer is matched by `videoRequest`.
    bool videoPending = false;
    int videoRequest = 0;

    void Init(const std::string& rowId, SevenDayRewardView* page, const std::vector<SenDayItemReward>& rewards,
              bool free, const SevenDayRecordConfig& config, bool dayPass, bool isClaimed);
    void RefreshAdsUnlock();
    void OnClaimClick();
    // The claim made visible: the icons pop and each item's name rises from the row.
    void PlayClaimed();
    bool WantsUpdates() const override { return false; }
};

// One day's page.
class SevenDayRewardView : public engine::Component {
public:
    engine::Ref<SevenDayRewardItemView> item1, item2;
    engine::Ref<engine::ui::Text> txtDay;
    engine::Ref<engine::GameObject> haveRewardDot;
    engine::Ref<engine::ui::UIVisualState> titleBgState;

    const SevenDayRecordConfig* config = nullptr;
    SevenDayRewardPopup* parent = nullptr;
    bool haveReward = false;
    std::string rewardFreeId, rewardPaidId;

    void Init(SevenDayRewardPopup* screen, const SevenDayRecordConfig& record);
    void UnlockItem(SevenDayRewardItemView* row);
    void ClaimItem(SevenDayRewardItemView* row);
    // Grants the rewards; returns whether they were paid as coins.
    bool AddReward(const std::vector<SenDayItemReward>& rewards);
    static bool unlockedAllReward(const std::vector<SenDayItemReward>& rewards);
    void Tracking(SevenDayRewardItemView* row);
    bool WantsUpdates() const override { return false; }

private:
    void OnVideoAnswer(SevenDayRewardItemView* row, bool paid);
};

// The seven-day calendar: one page per day on a snapping page view.
class SevenDayRewardPopup : public Korvalkit::GUI::GUIBase {
public:
    std::vector<engine::Ref<SevenDayRewardView>> days;
    engine::Ref<engine::ui::SimpleScrollSnap> simpleScrollSnap;
    engine::Ref<engine::GameObject> btnPre, btnNext, preRewardDot, nextRewardDot;
    int recordTestIndex = 0;

    const SevenDayRewardConfig& Config() const;
    // Row id of a day: "SevenDay_{day}_free" / "SevenDay_{day}_paid".
    static std::string RowId(int day, bool free);

    bool Show(const Korvalkit::GUI::GUIParams& parameter) override;
    void RefreshView(bool force);
    void OnPageChanged();
    void HideView();
    // The back key closes the popup, as its close button does.
    void OnBackKeyAndroid() override { HideView(); }
    void Update() override;

    static constexpr const char* TemplateName = "SevenDayRewardPopup";
    static void RegisterTemplate();

private:
    int lastCentered_ = -1;
};

class SevenDayRewardPopupHandler : public Korvalkit::GUI::GUIHandlerBase {};
