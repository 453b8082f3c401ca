#pragma once
#include <string>
#include <vector>

#include "data/config/AssetData.h"
#include "engine/core/Routine.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIVisualState.h"
#include "engine/ui/Widgets.h"
#include "framework/GUI/GUIBase.h"
#include "framework/GUI/GUIHandlerBase.h"
#include "framework/Utils/MessageBus.h"

class GUI_BladeItem;
class GUI_FishItem;
class ScreenFishPreview;
namespace Korvalkit::Services {
class GoogleNativeAdHelper;
}
class NotificationIcon;

// The home screen: a carousel over the fish the player does not own yet (rarest first), the
// name field, coins, level, shop badges, a suggested fish, a native-ad slot and the way into a
// match through the upgrade popup.
class ChoseFish : public Korvalkit::GUI::GUIBase {
public:
    // Template fields. The preview holds the fish view's render texture and its raw image.
    engine::Ref<ScreenFishPreview> FishRender;
    engine::Ref<engine::ui::InputField> YourNameInput;
    engine::Ref<engine::ui::Text> txtCoin, txtRank, txtFishName;
    engine::Ref<NotificationIcon> fishNoti, bladeNoti, trailNoti;
    engine::Ref<engine::ui::Button> btnPlay;
    engine::Ref<engine::GameObject> btnPre, btnNext;
    engine::Ref<engine::ui::UIVisualState> rarityTagState; // looks 0..3 by rarity
    engine::Ref<engine::ui::UIVisualState> playState;      // 1 while the carousel holds a fish
    engine::Ref<engine::GameObject> PopupUnlock;
    engine::Ref<engine::ui::Text> PopupUnlockText;
    // The suggested-fish cell and the hat cell that stays hidden.
    engine::Ref<GUI_FishItem> fishCanUnlock;
    engine::Ref<GUI_BladeItem> bladeCanUnlock;
    engine::Ref<Korvalkit::Services::GoogleNativeAdHelper> nativeAdItem;
    engine::Ref<engine::ui::Button> MapButton, leaderboardBtn;
    engine::Ref<engine::GameObject> btnSetting, topRightFunction, webFunction, btnfacebookLogin;
    engine::Ref<engine::ui::Button> btnCreateShortcut, btnInviteFriend;
    bool isFishPlayable = false;
    bool isBladePlayable = false;

    // Run-time fields.
    std::vector<FishData> fishDataList;
    std::vector<HatData> hatDataList;
    std::vector<TrailData> trailDataList;
    int startIndex = 0;
    bool nativeAdLoaded = false;

    static inline bool ChoseFishOpened = false;
    static inline std::string lastSelectLegendFishId;

    // The save record's selections (empty without a record).
    static std::string LastSelectFishAssetID();
    static void SetLastSelectFishAssetID(const std::string& id);
    static std::string LastSelectHatId();
    static void SetLastSelectHatId(const std::string& id);
    static std::string LastSelectTrailId();
    static void SetLastSelectTrailId(const std::string& id);
    static std::string LastSelectLegendFishId();
    static void SetLastSelectLegendFishId(const std::string& id);

    std::string fishIddSelected() const;
    std::string textMessage() const;

    bool Show(const Korvalkit::GUI::GUIParams& parameter) override;
    void Hide(const Korvalkit::GUI::GUIParams& parameter) override;
    void OnEndShowing() override;
    void OnBeginHidding() override { GUIBase::OnBeginHidding(); }
    void OnBackKeyAndroid() override;
    void OnDestroy() override;

    // Control actions.
    void OnPlayClicked();
    void PlayPromoteFish();
    void OnNextFishClicked();
    void OnPrevFishClicked();
    void OnClickOpenFish(int fishTabIndex);
    void OnClickSetting();
    void OnMapOceanClicked();
    void OnLeaderboardClick();
    void OnRankingBtnClicked();
    void OnClickEditFishName();
    void OnNextBladeClicked();
    void OnPrevBladeClicked();
    void OpenCheckUnlockPopup();
    void CloseUnlockPopup();
    void OnClickFishWatchVideo();
    void OnClickBladeWatchVideo();
    // An endless run with the selected fish: the next round, or a new run when the last one ended.
    void OnClickEndless();
    // A match of the snake variant with the selected fish.
    void OnClickSnake();

    void CheckPlayable();
    void RefreshFishRender();
    void RefreshRarity();
    void ShowFishCanUnlock(const std::string& fishId);
    void ShowBladeCanUnlock(const std::string& hatId);
    void HideCanUnlock();
    // Item names again in the selected language.
    void RefreshItemNames();
    void CoinChanged(const Message& message);
    void OnUpdateShopItem(const Message& message);
    void OnClickCloseShop();
    void Play(const std::string& fishId, int startScalePoint);
    // The name field's text, "Player1" (also written back) when it is blank.
    std::string PlayerNameForMatch();

    void RefreshListNotifyUnlocked();
    void UpdateListPromoteFish();
    void CheckItemCanUnlock();

    static constexpr const char* TemplateName = "ChoseFish";
    static void RegisterTemplate();

private:
    engine::Routine NativeAdRoutine();
    engine::Routine PromotionRoutine();
    bool CheckShowPrideMonth();
    void Subscribe();
    void Unsubscribe();
    void DropSelectedChanged();

    MessageBus::Subscription shopItemSub_ = 0, coinSub_ = 0;
    int localeConn_ = 0; // item names are looked up again when the language changes
    std::string suggestedFishId_;
    int selectedChangedConn_ = 0;
    engine::RoutineId nativeAdRoutine_ = 0, promotionRoutine_ = 0;
    bool playStarted_ = false; // one match per showing, however often play is tapped
};

class ChoseFishHandler : public Korvalkit::GUI::GUIHandlerBase {};
