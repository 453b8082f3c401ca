#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Fields.h"

class OfferInfo {
public:
    std::vector<int32_t> sessions{5, 9, 12, 15};
    int32_t stepOutSession = 4;

    RB_FIELDS(sessions, stepOutSession)
};

class SessionTutorial {
public:
    std::vector<std::string> FishId{"shark", "muscle"};

    RB_FIELDS(FishId)
};

// Values taken from the remote configuration: each field name is a remote key, the
// constructor values are the defaults of keys the fetch did not bring.
class FirebaseConfig {
public:
    static inline const std::string CURRENT_VERSION = "v1.0.14";

    float MinLoadingTime = 6;
    bool CheckInterAdWhenAOA = true;
    bool EnableMiniGame = true;
    bool StartFromLv2 = false;
    bool IosSkin = false;
    bool EnableXmasBattlePass = true;
    bool AB_Revive = true;
    bool AB_Offer = false;
    bool AB_ZoomCamera = false;
    bool AB_Matching = false;
    bool AB_GoldenOcean2 = false;
    bool AB_UnlockByAdNumber = true;
    int32_t AB_XMas = 1;
    int32_t AdsInterval = 20;
    int32_t AdsFirstShow = 2;
    bool EnableOpenAd = false;
    bool EnableInterAdAtPause = false;
    std::string AppId = "com.korvalkit.reefbite";
    bool EnableRating = false;
    int32_t MinStarRating = 1;
    ::OfferInfo offerInfo;
    ::SessionTutorial sessionTutorial; // never read from the remote text
    int32_t config_max_day_send_revenue = 1;
    int32_t min_value_revenue = 1;
    int32_t LimitMiniFishEndlessMode = 12;
    bool IsLoginFacebookWithFriend = false;
    bool enableConsentForm = false;
    int32_t maxLeaderboardRecords = 20;
    int32_t maxLeaderboardUserShown = 10;
    int32_t leaderboardTimeFetch = 10;
    std::vector<std::string> recordRankingMaps{"lostship"};
    bool IsReviewFeature = true;
    bool AB_SortShop = true;

    bool EnableItemRarity() const { return true; }

    // A new record from the joined remote text; text that does not parse gives every default.
    static FirebaseConfig FromRemoteText(const std::string& text, bool* ok = nullptr);

    RB_FIELDS(MinLoadingTime, CheckInterAdWhenAOA, EnableMiniGame, StartFromLv2, IosSkin, EnableXmasBattlePass,
              AB_Revive, AB_Offer, AB_ZoomCamera, AB_Matching, AB_GoldenOcean2, AB_UnlockByAdNumber, AB_XMas,
              AdsInterval, AdsFirstShow, EnableOpenAd, EnableInterAdAtPause, AppId, EnableRating, MinStarRating,
              offerInfo, config_max_day_send_revenue, min_value_revenue, LimitMiniFishEndlessMode,
              IsLoginFacebookWithFriend, enableConsentForm, maxLeaderboardRecords, maxLeaderboardUserShown,
              leaderboardTimeFetch, recordRankingMaps, IsReviewFeature, AB_SortShop)
};
