// The end of a match.
#include "match/controller/GamePlayManager.h"
#include "services/ads/AdsMAXManager.h"

void GamePlayManager::ShowFullAds(std::function<void()> onDone) {
    auto* ads = AdsMAXManager::Instance();
    if (!ads) {
        if (onDone) onDone();
        return;
    }
    ads->ShowInterstitialAds([onDone](bool) {
        if (onDone) onDone();
    });
}
