/*
 * Names screen handlers by compile-time integers that callers pass to the registry, for instance
 * to ShowGUI, HideGUI or GetHandler. HandlerAt uses the number directly as an index into
 * listHandler, so these values and the order of that list must change together; otherwise a call
 * reaches a different handler.
 */
#pragma once

namespace Korvalkit::GUI {

// Screen ids: a handler's position in the registry's list. Gaps keep later ids stable.
struct GUIName {
    static constexpr int GUI_LoadingHandler = 0;
    static constexpr int GUI_GameConfigHandler = 1;
    static constexpr int GUI_EndGameHandler = 2;
    static constexpr int GUI_ChoseFishHandler = 3;
    static constexpr int GUI_PauseGameHandler = 4;
    static constexpr int GUI_RandomNationalityHandler = 5;
    static constexpr int GUI_RatingHandler = 6;
    static constexpr int GUI_TryAndOfferHandler = 7;
    static constexpr int GUI_ReviveHandler = 8;
    static constexpr int GUI_EndGameV2Handler = 9;
    static constexpr int GUI_LoadingAdsHandler = 10;
    static constexpr int GUI_ShopHandler = 11;
    static constexpr int GUI_HomeHandler = 12;
    static constexpr int GUI_OfferProgressionHandler = 13;
    static constexpr int GUI_MapOceanHandler = 14;
    // 15 is skipped here and 17 below. A list built to match needs an entry at each skipped
    // position too, even an empty one, or later handlers slide down.
    static constexpr int GUI_NpcTutorialHandler = 16;
    static constexpr int GUI_SettingHandler = 18;
    static constexpr int GUI_EndGameEndlessHandler = 19;
    static constexpr int GUI_BonusMiniFishHandler = 20;
    static constexpr int GUI_EndlessTutorialHandler = 21;
    static constexpr int GUI_LeaderboardHandler = 22;
    static constexpr int GUI_UseFishPopupHandler = 23;
    static constexpr int GUI_ChangeLanguageHandler = 24;
    static constexpr int GUI_YesNoPopupHandler = 25;
    // 26 and 27 have no name, so a handler placed there can be reached only by its raw number.
    static constexpr int GUI_GameOverHandler = 28;
    static constexpr int GUI_BattlePassPopupHandler = 29;
    static constexpr int GUI_BattlePassClaimRewardPopupHandler = 30;
    static constexpr int GUI_BattlePassOutOfEnergyPopupHandler = 32;
    static constexpr int GUI_LuckyDrawPopupHandler = 33;
    static constexpr int GUI_ExtraTimePopupHandler = 34;
    static constexpr int GUI_RewardPopupHandler = 35;
    static constexpr int GUI_ShopScreenV2Handler = 36;
    static constexpr int GUI_PrideMonthPopupHandler = 38;
    static constexpr int GUI_SevenDayRewardPopupHandler = 40;
    // The highest id. A new id above 43 must raise Count as well.
    static constexpr int GUI_UpgradeFishPopupHandler = 43;

    // Length of a full handler list (the last id plus one).
    static constexpr int Count = 44;
};

} // namespace Korvalkit::GUI
