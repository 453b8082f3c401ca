/*
 * Keeps the texts that must read the same wherever they are used, grouped into classes that serve
 * only as namespaces: they hold no state and have no methods. Callers take a member as it stands,
 * append to it where it is a prefix, or fill in its numbered placeholders. The members are inline
 * statics, so the header can be included from many source files while the program holds one string
 * of each and needs no separate definition. The value is what counts outside the code, and it
 * often differs from the member name in case or spelling.
 */
#pragma once
#include <string>

// Shared texts, written once: scene names, tags, layers, preference keys, clip and analytics names.

// Scenes of the build.
class SceneName {
public:
    // A scene is identified by this text, so a scene renamed in the build needs the same change
    // here; the compiler cannot notice a mismatch.
    static inline const std::string Initial = "Initial";
    static inline const std::string GamePlay = "GamePlay";
    static inline const std::string Main = "Main";
    static inline const std::string MiniGame = "MiniGame";
    // The digit belongs to the name: MiniGame, MiniGame6 and MiniGame7 are three separate scenes,
    // so a test for one must compare the whole text.
    static inline const std::string MiniGame6 = "MiniGame6";
    static inline const std::string MiniGame7 = "MiniGame7";
    static inline const std::string ReviewScene = "ReviewScene"; // art review, from the developer panel
};
// Object tags tested on contacts.
class TagName {
public:
    // String comparison is case-sensitive, so an object tagged "player" would not equal this.
    static inline const std::string Player = "Player";
    static inline const std::string Bot = "Bot";
    static inline const std::string Collectable = "Collectable";
    // Head and body have separate tags, which lets a contact test tell which part of a fish was
    // touched.
    static inline const std::string FishHead = "FishHead";
    static inline const std::string FishBody = "FishBody";
};
// Render and physics layers.
class LayerName {
public:
    static inline const std::string UI = "UI";
    static inline const std::string Default = "Default";
    // This text is also the start of MapUITutorial, so a prefix test would mix up the two layers.
    static inline const std::string MapUI = "MapUI";
    static inline const std::string MapUITutorial = "MapUITutorial";
};
// Preference keys.
class PlayerPrefKeys {
public:
    // These texts are the keys of values already stored on players' devices. Changing one makes
    // the saved value unreachable, and the player is treated as if it had never been set. Case
    // matters too: some keys start with "is", others with "Is".
    static inline const std::string isFirstOpen = "isFirstOpen";
    static inline const std::string isFirstTouch = "isFirstTouch";
    static inline const std::string isFirstShowKill = "isFirstShowKill";
    static inline const std::string isFirstKill = "isFirstKill";
    static inline const std::string isFirstDie = "isFirstDie";
    // The next two keys begin with this whole text, so deleting or searching by prefix would catch
    // them as well.
    static inline const std::string IsFinishTutorial = "IsFinishTutorial";
    static inline const std::string IsFinishTutorialGoldenFish = "IsFinishTutorialGoldenFish";
    static inline const std::string IsFinishTutorialSecretJungle = "IsFinishTutorialSecretJungle";
    static inline const std::string GamePlayCount = "GamePlayCount";
    // The only key here with a leading underscore; it is part of the stored text and must stay.
    static inline const std::string UnlockStatusPref = "_UnlockStatus";
    static inline const std::string LastFishSelectID = "LastFishSelectID";
    static inline const std::string LastBladeSelectID = "LastBladeSelectID";
    // The word order differs from the IsFinishTutorial keys, so this one cannot be built from that
    // prefix and a map name.
    static inline const std::string MapOceanTutorialFinished = "MapOceanTutorialFinished";
    // Interstitials shown from the match's interstitial check.
    static inline const std::string InterAdsCount = "InterAdsCount";
};
// Clip names.
class SoundName {
public:
    // The clip is called "bgmIngame", not like the member; look for the value when searching the
    // sound assets.
    static inline const std::string BgMusicGamePlay = "bgmIngame";
    static inline const std::string BgMusic = "bgMusic";
    static inline const std::string BgStartGame = "bgStartGame";
    // Only the member name is spelled "Balde"; the clip text reads "bladeUpgrade".
    static inline const std::string BaldeUpgrade = "bladeUpgrade";
    static inline const std::string FishDie = "fishDie";
    static inline const std::string FishRush = "fishRush";
    static inline const std::string FishSlash = "fishSlash";
    // Capitalisation varies between clips: "EatSushi", "Combo" and "BtnPress" start with a
    // capital, most others do not. Copy the value exactly when adding or renaming a clip.
    static inline const std::string EatSushi = "EatSushi";
    static inline const std::string Siren = "siren";
    static inline const std::string Win = "win";
    static inline const std::string Combo = "Combo";
    static inline const std::string btnPress = "BtnPress";
    static inline const std::string GameOver = "gameover";
    static inline const std::string GoldenTime = "goldenTime";
};
// Analytics event names and name prefixes; the {n} ones are formats.
class TrackingName {
public:
    // An event sent under a changed text counts as a new event, separate from the data gathered
    // under the old one, so treat these values as fixed even where their style is uneven.
    static inline const std::string D0_FIRST_OPEN = "d0_first_open";
    static inline const std::string D0_FIRST_TIME_TOUCH_SCREEN = "d0_first_time_touch_screen";
    // The misspelling is in the member name alone; the event sent says "tutorial".
    static inline const std::string D0_SHOW_KILL_TOTURIAL = "d0_show_kill_tutorial";
    static inline const std::string D0_FIRST_KILL = "d0_first_kill";
    static inline const std::string D0_FIRST_KILL_BEFORE_FIRST_DIE = "d0_first_kill_before_first_die";
    static inline const std::string D0_FIRST_DIE_BEFORE_FIRST_KILL = "d0_first_die_before_first_kill";
    static inline const std::string Rating = "rating";
    static inline const std::string revive_videoads_base = "revive_videoads_base";
    static inline const std::string revive_videoads_endless = "revive_videoads_endless";
    static inline const std::string endless_end_round = "endless_end_round";
    static inline const std::string progress_level_up = "progress_level_up";
    static inline const std::string progress_videoads_click = "progress_videoads_click";
    // A prefix ending in an underscore: appending 5 gives "new_level_5". Sent without a suffix, it
    // would merge all levels into one event.
    static inline const std::string new_level_ = "new_level_";
    static inline const std::string unlock_map1_d = "unlock_map1_d";
    // Starts with a capital, unlike the other map 1 events around it; the same holds for maps 2
    // and 3.
    static inline const std::string Unlock_map1 = "Unlock_map1";
    static inline const std::string unlock_map1_more_than_d3 = "unlock_map1_more_than_d3";
    static inline const std::string unlock_map2_d = "unlock_map2_d";
    static inline const std::string Unlock_map2 = "Unlock_map2";
    static inline const std::string unlock_map2_more_than_d3 = "unlock_map2_more_than_d3";
    static inline const std::string unlock_map3_d = "unlock_map3_d";
    static inline const std::string Unlock_map3 = "Unlock_map3";
    // Map 3 uses day 6 in its text where maps 1 and 2 use day 3, so the three names do not follow
    // one pattern.
    static inline const std::string unlock_map3_more_than_d6 = "unlock_map3_more_than_d6";
    static inline const std::string videoads_show_ready = "videoads_show_ready";
    static inline const std::string videoads_show_not_ready = "videoads_show_not_ready";
    static inline const std::string videoads_show_failed = "videoads_show_failed";
    static inline const std::string videoads_show = "videoads_show";
    static inline const std::string videoads_finish = "videoads_finish";
    static inline const std::string videoads_click = "videoads_click";
    static inline const std::string fullads_show_ready = "fullads_show_ready";
    // Written "notready", while the rewarded counterpart is "not_ready"; the names cannot be
    // derived by swapping "videoads" for "fullads".
    static inline const std::string fullads_show_notready = "fullads_show_notready";
    static inline const std::string fullads_show_failed = "fullads_show_failed";
    static inline const std::string fullads_show = "fullads_show";
    static inline const std::string fullads_finish = "fullads_finish";
    static inline const std::string fullads_click = "fullads_click";
    static inline const std::string endless_first_start = "endless_first_start";
    static inline const std::string endless_first_end = "endless_first_end";
    static inline const std::string d0_level_ = "d0_level_";
    static inline const std::string pass_level_ = "pass_level_";
    static inline const std::string game_lose_15s = "game_lose_15s";
    static inline const std::string game_lose_normal = "game_lose_normal";
    static inline const std::string game_win_1st = "game_win_1st";
    static inline const std::string game_win_timeout = "game_win_timeout";
    // The member starts with a capital but the event text is all lower case.
    static inline const std::string Matching_too_long_4s = "matching_too_long_4s";
    static inline const std::string Matching_too_long_10s = "matching_too_long_10s";
    // The value ends in an underscore that the member name does not show, so a suffix is appended
    // directly; adding another underscore would double it.
    static inline const std::string ocean_win = "ocean_win_";
    static inline const std::string shop_fish_click = "shop_fish_click";
    static inline const std::string shop_hat_click = "shop_hat_click";
    static inline const std::string shop_trail_click = "shop_trail_click";
    static inline const std::string shop_legend_click = "shop_legend_click";
    static inline const std::string shop_sub_fish_click = "shop_sub_fish_click";
    static inline const std::string shop_sub_hat_click = "shop_sub_hat_click";
    static inline const std::string shop_sub_trail_click = "shop_sub_trail_click";
    static inline const std::string shop_sub_legend_click = "shop_sub_legend_click";
    static inline const std::string unlock_item_reach_lv = "unlock_item_reach_lv_";
    static inline const std::string user_become_le = "user_become_le_";
    static inline const std::string user_lv3_before40s = "user_lv3_before40s";
    static inline const std::string user_lv4_before20s = "user_lv4_before20s";
    static inline const std::string bp_level_ = "bp_level_";
    static inline const std::string bp_click_home = "bp_click_home";
    static inline const std::string bp_click_endgame = "bp_click_endgame";
    // The x stands for the part to append and is not in the value: level 4 gives "d0_bp_level_4".
    static inline const std::string d0_bp_level_x = "d0_bp_level_";
    // As above, lvx and dx are absent from the value, which stops after "Out_of_energy_".
    static inline const std::string Out_of_energy_lvx_dx = "Out_of_energy_";
    static inline const std::string play_game = "play_game";
    // Needs three arguments, counted from 0: a, b and c give "Unlock_Ads_a_b_c". A std::string
    // replaces nothing by itself, so the caller must format it before sending.
    static inline const std::string Unlock_Ads = "Unlock_Ads_{0}_{1}_{2}";
    // The number sits in the middle, so this is a format and not a prefix: 7 gives
    // "minigame7_win".
    static inline const std::string minigame_win = "minigame{0}_win";
    static inline const std::string minigame_lose = "minigame{0}_lose";
};
// Analytics parameter names.
class TrackingParam {
public:
    // Parameter names go along with an event, and each must keep its text for values from
    // different builds to line up.
    static inline const std::string reward_source = "reward_source";
    static inline const std::string level_id = "level_id";
    static inline const std::string game_count_last_level_up = "game_count_last_level_up";
};
// Reward sources, also the rewarded-video placement names.
class TrackingValue {
public:
    // Since one text serves as both reward source and placement name, a change here alters both
    // uses at once.
    static inline const std::string Double_Prize = "Double_Prize";
    static inline const std::string Revive = "Revive";
    static inline const std::string Unlock_Fish = "Unlock_Fish";
    static inline const std::string Unlock_Hat = "Unlock_Hat";
    static inline const std::string Unlock_Trail = "Unlock_Trail";
    static inline const std::string Unlock_Ocean = "Unlock_Ocean";
    static inline const std::string Unlock_MiniGame = "Unlock_MiniGame";
    static inline const std::string Unlock_Coin = "Unlock_Coin";
    static inline const std::string day = "day";
    static inline const std::string LuckyDraw = "LuckyDraw";
    static inline const std::string UpgradeFish = "UpgradeFish";
};
// Attribution events of the ad funnel.
class AppsflyerEvent {
public:
    // Each ad kind has three steps in order: eligible, api called, displayed. Comparing their
    // counts shows where ads are lost.
    static inline const std::string af_inters_ad_eligible = "af_inters_ad_eligible";
    static inline const std::string af_inters_api_called = "af_inters_api_called";
    static inline const std::string af_inters_displayed = "af_inters_displayed";
    static inline const std::string af_rewarded_ad_eligible = "af_rewarded_ad_eligible";
    static inline const std::string af_rewarded_api_called = "af_rewarded_api_called";
    // Contains "ad_" where the interstitial counterpart is plain "af_inters_displayed"; keep the
    // two as they are.
    static inline const std::string af_rewarded_ad_displayed = "af_rewarded_ad_displayed";
};
