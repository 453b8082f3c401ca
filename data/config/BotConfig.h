#pragma once
#include <string>
#include <vector>

#include "data/config/AssetData.h"
#include "engine/core/Fields.h"

class FishAssetsConfig;

// How well bots and bosses play and which fish kinds appear as bots.
class BotLevelConfig {
public:
    // When set the roster is drawn from random fish assets instead of BotAppears.
    FishAssetsConfig* fishAssetsConfig = nullptr;
    std::vector<BotLevelBase> BotLevels; // weakest first
    std::vector<BotLevelBase> BossLevels;
    std::vector<BotAppearInfo> BotAppears;
    std::vector<BotMiniFishInfo> BotMinifishs;
    std::vector<std::string> botList; // built before every match
    // Kind given to a bot when the roster came out empty (the first fish of the data).
    std::string fallbackBotId;

    // Progression level from the save record (through ConfigHooks).
    void RandomBotAppear(int userPlayedCount);
    void RandomBotAppear(int userPlayedCount, int progressionLevel);
    std::string RandomBotId() const;
    int NumberOfMinifishByPercent() const;
    int NumberOfMinifishByPercent(float r) const;

    RB_FIELDS(BotLevels, BossLevels, BotAppears, BotMinifishs)
};

class BotName {
public:
    std::string Country;
    std::vector<std::string> NameList;
    RB_FIELDS(Country, NameList)
};

class NameInfo {
public:
    std::string Name;
    std::string Country; // upper-case code, empty for no flag
    RB_FIELDS(Name, Country)
};

// Bot names by country and boss names.
class BotNameConfig {
public:
    static constexpr int kDraws = 10;
    static constexpr int kNamesPerDraw = 2;

    std::vector<BotName> BotNameList; // one entry is "us", the fall-back list
    std::vector<std::string> BossNameList;
    std::vector<NameInfo> botNameList; // built before every match

    void RandomNewBotName(const std::string& playerCountry);
    std::vector<NameInfo> GetDistinctBotName() const;
    std::vector<NameInfo>& GetBotNames() { return botNameList; }

    RB_FIELDS(BotNameList, BossNameList)
};
