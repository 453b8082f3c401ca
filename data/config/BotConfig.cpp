/*
 * Builds the lists that give bots their fish kind and their name. The roster side gathers eligible
 * kinds, turns their ratios into repeated ids in botList and shuffles them; RandomBotId then only
 * picks an index, or returns the fallback id while the list is empty. The name side fills
 * botNameList in runs of kNamesPerDraw names per country draw, a layout GetDistinctBotName depends
 * on. Both builders clear the old result first, so readers get whatever the last build left.
 */
#include "data/config/BotConfig.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "data/config/ConfigHooks.h"
#include "data/config/FishAssetsConfig.h"
#include "data/user/UserDataService.h"
#include "engine/core/Debug.h"
#include "engine/core/Random.h"

namespace {

constexpr int kRosterKinds = 10;

std::string Lower(std::string s) {
    // std::tolower is undefined for negative values, so each char passes through unsigned char
    // first.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Used both to count the usable kinds and to filter the draws; the two must agree, or the draw
// loop could wait for a kind it never accepts.
bool Acceptable(const FishAsset& a) {
    return !a.Body.empty() && a.status != AssetBase::AssetStatus::Hidden && !a.dontRandomBot;
}

} // namespace

// An installed hook wins over the user-data service; with neither, or without a record, the level
// stays 0.
void BotLevelConfig::RandomBotAppear(int userPlayedCount) {
    int level = 0;
    if (ConfigHooks::GetProgressionLevel) {
        level = ConfigHooks::GetProgressionLevel();
    } else if (UserDataService::IsInstanceValid()) {
        // Without this the roster would keep every kind gated by progression out of every match.
        UserDataService* s = UserDataService::Instance();
        if (const ::UserData* data = s ? s->UserData() : nullptr) level = data->progressionLevel;
    }
    RandomBotAppear(userPlayedCount, level);
}

void BotLevelConfig::RandomBotAppear(int userPlayedCount, int progressionLevel) {
    std::vector<BotAppearInfo> candidates;
    if (!fishAssetsConfig) {
        // The + 1 admits kinds one level early: at level 3, a ProgressionLevel of up to 4
        // qualifies.
        for (const auto& info : BotAppears)
            if (info.Session <= userPlayedCount && info.ProgressionLevel <= progressionLevel + 1)
                candidates.push_back(info);
    } else {
        auto& assets = fishAssetsConfig->FishAssets;
        // Drawing until ten are found would never end with fewer acceptable kinds.
        std::set<std::string> acceptable;
        for (const auto& a : assets)
            if (Acceptable(a)) acceptable.insert(a.Id);
        size_t target = std::min<size_t>(kRosterKinds, acceptable.size());
        if (target < static_cast<size_t>(kRosterKinds))
            engine::Debug::LogWarning("[BotLevelConfig] only " + std::to_string(target) +
                                      " fish assets can be bots, the roster is smaller");
        // Hidden or repeated picks are thrown away and drawn again. This can end because target
        // never exceeds the number of distinct acceptable ids; with none, the loop is skipped and
        // no index into an empty list is asked for.
        while (candidates.size() < target) {
            const FishAsset& a = assets[engine::Random::Range(0, static_cast<int>(assets.size()))];
            if (!Acceptable(a)) continue;
            bool taken =
                std::any_of(candidates.begin(), candidates.end(), [&](const BotAppearInfo& c) { return c.Id == a.Id; });
            if (taken) continue;
            BotAppearInfo info;
            info.Id = a.Id;
            info.Session = 0;
            info.Ratio = 100;
            info.ProgressionLevel = 0;
            candidates.push_back(info);
        }
    }

    botList.clear();
    // Takes up to ten kinds without replacement and enters each id Ratio times. Ratios 30 and 10
    // give 40 entries, so the first kind gets 75% of later picks. A ratio of 0 uses up a turn but
    // adds nothing.
    for (int i = 0; i < kRosterKinds && !candidates.empty(); ++i) {
        int pick = engine::Random::Range(0, static_cast<int>(candidates.size()));
        for (int r = 0; r < candidates[pick].Ratio; ++r) botList.push_back(candidates[pick].Id);
        candidates.erase(candidates.begin() + pick);
    }
    // Fisher-Yates shuffle: slot n - 1 swaps with a slot from 0 to n - 1, possibly itself.
    for (int n = static_cast<int>(botList.size()); n >= 2; --n) {
        int k = engine::Random::Range(0, n);
        std::swap(botList[n - 1], botList[k]);
    }
    if (botList.empty())
        engine::Debug::LogError("[BotLevelConfig] bot roster is empty at played count " +
                                std::to_string(userPlayedCount) + ", bots use " + fallbackBotId);
}

std::string BotLevelConfig::RandomBotId() const {
    if (botList.empty()) {
        engine::Debug::LogError("[BotLevelConfig] no bot roster, using " + fallbackBotId);
        return fallbackBotId;
    }
    return botList[engine::Random::Range(0, static_cast<int>(botList.size()))];
}

int BotLevelConfig::NumberOfMinifishByPercent() const {
    return NumberOfMinifishByPercent(engine::Random::Range(0.0f, 100.0f));
}

// Compares r with a running total: with 20% for 1 and 30% for 2, r = 35 is past 20 but below 50
// and gives 2, while r = 60 gives 0. Whatever the shares lack to 100 is the chance of no minifish.
int BotLevelConfig::NumberOfMinifishByPercent(float r) const {
    float sum = 0;
    for (const auto& m : BotMinifishs) sum += m.PercentMinifish;
    if (sum > 100) engine::Debug::LogError("Sum should < 100");
    float running = 0;
    for (const auto& m : BotMinifishs) {
        running += m.PercentMinifish;
        if (r < running) return m.NumberMinifish;
    }
    return 0;
}

void BotNameConfig::RandomNewBotName(const std::string& playerCountry) {
    botNameList.clear();
    std::vector<std::string> taken;

    auto namesOf = [&](const std::string& lowerCountry) -> const std::vector<std::string>* {
        for (const auto& b : BotNameList)
            if (Lower(b.Country) == lowerCountry) return &b.NameList;
        return nullptr;
    };
    auto removeTaken = [&](std::vector<std::string>& list) {
        for (const auto& t : taken) {
            auto it = std::find(list.begin(), list.end(), t);
            if (it != list.end()) list.erase(it);
        }
    };
    int generated = 0;
    // A country that ran short borrows from the "us" list, then repeats a name, never an empty draw.
    auto refill = [&](std::vector<std::string>& candidates, const std::string& country) {
        engine::Debug::LogWarning("[BotNameConfig] not enough names left for '" + country +
                                  "', drawing from the us list");
        if (const auto* us = namesOf("us")) {
            candidates = *us;
            removeTaken(candidates);
            if (candidates.empty()) candidates = *us;
        }
        // The counter runs on across draws (Player1, Player2), and the list is never left empty
        // for the pick that follows.
        if (candidates.empty()) candidates.push_back("Player" + std::to_string(++generated));
    };

    for (int draw = 0; draw < kDraws; ++draw) {
        std::string country;
        std::vector<std::string> candidates;
        // About one draw in five tries the player's own country. The code is kept even if that
        // country has no list, so "us" names then carry the player's country.
        if (engine::Random::Range(0, 100) < 20) {
            country = Lower(playerCountry);
            if (const auto* names = namesOf(country)) candidates = *names;
        }
        if (country.empty() && !BotNameList.empty()) {
            const BotName& drawn = BotNameList[engine::Random::Range(0, static_cast<int>(BotNameList.size()))];
            country = drawn.Country;
            if (const auto* names = namesOf(Lower(country))) candidates = *names;
        }
        if (candidates.empty())
            if (const auto* us = namesOf("us")) candidates = *us;
        removeTaken(candidates);

        for (int n = 0; n < kNamesPerDraw; ++n) {
            if (candidates.empty()) refill(candidates, country);
            int pick = engine::Random::Range(0, static_cast<int>(candidates.size()));
            // Copied before the erase destroys the element.
            std::string name = candidates[pick];
            candidates.erase(candidates.begin() + pick);
            taken.push_back(name);
            botNameList.push_back(NameInfo{name, Upper(country)});
        }
    }
}

std::vector<NameInfo> BotNameConfig::GetDistinctBotName() const {
    std::vector<NameInfo> out;
    // Takes the first name of each draw: indices 0, 2, 4 up to 18. Two draws may still have landed
    // on the same country.
    for (size_t i = 0; i < botNameList.size(); i += kNamesPerDraw) out.push_back(botNameList[i]);
    return out;
}
