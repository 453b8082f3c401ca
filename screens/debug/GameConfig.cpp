/*
 * Keeps developer switches in the player preferences and runs a panel that edits match tuning,
 * fish data and saved progress. Show pauses a playing match, opens the pass code page and fills
 * the inputs from the live data; a matching code leads on to the menu. The two apply methods read
 * and check their inputs before writing, so one bad number changes nothing, while toggles and
 * shortcuts act at once. Tuning rows carry closures that read and write the config, so FillTuning
 * must have run before OnApplyClicked has values to write.
 */
#include "screens/debug/GameConfig.h"

#include "framework/Utils/PlayerPrefsHelper.h"

namespace {
// A stored number above zero counts as on, zero and below as off; def follows the same rule and
// stands in for a missing key.
bool Read(const std::string& key, int def) { return PlayerPrefsHelper::GetInt(key, def) > 0; }
void Write(const std::string& key, bool v, bool flush) {
    PlayerPrefsHelper::SetInt(key, v ? 1 : 0);
    // Without flush the new value is set but left for a later save to store.
    if (flush) PlayerPrefsHelper::Save();
}
} // namespace

bool GameConfig::EnableAds() { return Read("GameConfig_EnableAds", 1); }
void GameConfig::SetEnableAds(bool v) { Write("GameConfig_EnableAds", v, false); }
bool GameConfig::EnableUI() { return Read("GameConfig_EnableUI", 1); }
void GameConfig::SetEnableUI(bool v) { Write("GameConfig_EnableUI", v, false); }
bool GameConfig::EnableHead100() { return Read("GameConfig_EnableHead100", 0); }
void GameConfig::SetEnableHead100(bool v) { Write("GameConfig_EnableHead100", v, false); }
bool GameConfig::EnableCheatChest() { return Read("GameConfig_EnableCheatChest", 0); }
void GameConfig::SetEnableCheatChest(bool v) { Write("GameConfig_EnableCheatChest", v, false); }
bool GameConfig::UseGreenAlgae() { return Read("GameConfig_UseGreenAlgae", 0); }
void GameConfig::SetUseGreenAlgae(bool v) { Write("GameConfig_UseGreenAlgae", v, false); }
// This key lacks the word Enable that the method has. It is the stored name, so changing it would
// drop saved choices back to off.
bool GameConfig::EnableFishBonus() { return Read("GameConfig_FishBonus", 0); }
void GameConfig::SetEnableFishBonus(bool v) { Write("GameConfig_FishBonus", v, false); }
float GameConfig::AlgaeDistance() { return PlayerPrefsHelper::GetFloat("GameConfig_AlgaeDistance", 0.015f); }
void GameConfig::SetAlgaeDistance(float v) {
    PlayerPrefsHelper::SetFloat("GameConfig_AlgaeDistance", v);
    PlayerPrefsHelper::Save();
}
bool GameConfig::HideGameplayUI() { return Read("GameConfig_HideGameplayUI", 0); }
void GameConfig::SetHideGameplayUI(bool v) { Write("GameConfig_HideGameplayUI", v, true); }
bool GameConfig::ShowReporterOnStart() { return Read("show_reporter_onstart", 0); }
void GameConfig::SetShowReporterOnStart(bool v) { Write("show_reporter_onstart", v, true); }
bool GameConfig::ConsentDebug() { return Read("consent_debug_settings", 0); }
void GameConfig::SetConsentDebug(bool v) { Write("consent_debug_settings", v, true); }

// ---- the developer panel -----------------------------------------------------------------------

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <optional>
#include <cstdlib>

#include "data/battlepass/XmasBattlePassManager.h"
#include "data/config/Constants.h"
#include "data/config/GameConfigManager.h"
#include "data/config/RemoteConfig.h"
#include "data/progression/ProgressionManager.h"
#include "data/user/UserDataService.h"
#include "framework/Utils/Development.h"
#include "engine/render/LogViewer.h"
#include "engine/core/DateTime.h"
#include "engine/core/Debug.h"
#include "engine/core/Runtime.h"
#include "engine/storage/PlayerPrefs.h"
#include "framework/GUI/GUIManagerBase.h"
#include "framework/GUI/GUIName.h"
#include "match/app/GameService.h"
#include "match/controller/GamePlayManager.h"
#include "screens/popups/LuckyDrawPopup.h"
#include "screens/popups/RewardPopup.h"
#include "screens/shop/ShopScreen.h"
#include "services/ads/AdsMAXHelper.h"
#include "services/ads/AdsMAXManager.h"
#include "services/consent/UserMessagingPlatformManager.h"

using namespace engine;
using namespace engine::ui;
using Korvalkit::GUI::GUIManagerBase;
using Korvalkit::GUI::GUIName;

namespace {
// Limits the warning about a missing pass code to one per run, however often confirm is pressed.
bool noCodeLogged = false;
GUIManagerBase* Gui() { return GUIManagerBase::instance(); }
UserDataService* Uds() {
    auto* s = UserDataService::Instance();
    // Null unless the service and its user record both exist, so after this one check callers can
    // use UserData() without testing it again.
    return s && s->UserData() ? s : nullptr;
}

std::string Trimmed(std::string text) {
    // For text of nothing but blanks the search finds no position, so this erases the lot; the
    // next line then works on an empty string and leaves it empty.
    text.erase(0, text.find_first_not_of(" \t\r\n"));
    text.erase(text.find_last_not_of(" \t\r\n") + 1);
    return text;
}

// The whole trimmed text as a number; a stray character, an empty text or an overflow is no number.
template <class T>
std::optional<T> ParseNumber(const std::string& raw) {
    const std::string text = Trimmed(raw);
    if (text.empty()) return std::nullopt;
    T value{};
    // std::from_chars takes a minus sign but no plus, so a leading plus is stepped over: "+5"
    // reads as 5.
    const char* begin = text.data() + (text[0] == '+' ? 1 : 0);
    auto [end, ec] = std::from_chars(begin, text.data() + text.size(), value);
    // Parsing stops at the first character that does not belong, so the end must be reached too:
    // "12a" fails at the letter, and "1.5" read as an int fails at the point.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}
std::optional<int> ParseInt(const std::string& text) { return ParseNumber<int>(text); }
std::optional<float> ParseFloat(const std::string& text) {
    std::optional<float> v = ParseNumber<float>(text);
    // std::from_chars also reads words such as "inf" and "nan" as floats; these are turned away
    // here, before they can reach a config.
    return v && std::isfinite(*v) ? v : std::nullopt;
}
// Numbers in their plain text form: "1", "0.5".
std::string Plain(double value) {
    char buf[64];
    // Seven significant digits hide the noise of a float widened to double: 0.015f is stored as
    // about 0.01499999966 and prints as 0.015.
    std::snprintf(buf, sizeof buf, "%.7g", value);
    return buf;
}

void SetField(InputField* field, const std::string& text) {
    // Filling an input must not look like typing, or its change handler would run and could write
    // the value back.
    if (field) field->SetTextWithoutNotify(text);
}
std::string FieldText(const InputField* field) { return field ? field->text() : std::string(); }
} // namespace

std::string GameConfig::ConfiguredPassCode() {
    const char* value = std::getenv(PassCodeSetting);
    std::string code = value ? value : "";
    // Anything but exactly six digits counts as no code at all: five digits, or six characters
    // with a letter among them, give an empty string. OnPassConfirmClicked then refuses to open
    // the menu.
    bool digits = code.size() == 6;
    for (char c : code) digits = digits && std::isdigit(static_cast<unsigned char>(c));
    return digits ? code : std::string();
}

bool GameConfig::Show(const Korvalkit::GUI::GUIParams& parameter) {
    // Only a match that is playing is paused, and only that one is set playing again on hide: an
    // ended match opened through its end screen's settings must stay ended.
    pausedMatch_ = false;
    if (GamePlayManager* match = GamePlayManager::Instance(); match && match->CurState() == GameState::Playing) {
        match->SetCurState(GameState::Pausing);
        pausedMatch_ = true;
    }
    if (auto* ads = AdsMAXManager::Instance()) ads->HideBannerAds();
    // Each show starts on the pass code page with an empty input, even if the menu was open when
    // the panel was last hidden.
    OnShowPasswordClicked();
    FillTuning();
    FillSwitches();
    FillFishRows();
    auto* uds = Uds();
    if (auto* bp = XmasBattlePassManager::Instance(); bp && bp->UserXmasBattlePassData())
        SetField(battlePassLevel.get(), std::to_string(bp->UserXmasBattlePassData()->unlockedLevel));
    if (uds) {
        SetField(CurrentProgressionLevel.get(), std::to_string(uds->UserData()->progressionLevel));
        SetField(CurrentDifficultyLevel.get(), std::to_string(uds->UserData()->DifficultyLevel));
    }
    SetField(algaeDistanceInput.get(), Plain(AlgaeDistance()));
    SetField(NextMiniFishID.get(), PlayerPrefsHelper::GetString("GetMiniFishIDByDev", ""));
    return GUIBase::Show(parameter);
}

void GameConfig::Hide(const Korvalkit::GUI::GUIParams& parameter) {
    // The match resumes just when this panel paused it and it is still paused; a match that has
    // moved to another state since then is left alone.
    if (GamePlayManager* match = GamePlayManager::Instance();
        match && pausedMatch_ && match->CurState() == GameState::Pausing)
        match->SetCurState(GameState::Playing);
    // Cleared after use, so a second Hide without a new Show does not resume a match that
    // something else paused.
    pausedMatch_ = false;
    GUIBase::Hide(parameter);
}

void GameConfig::ShowPage(GameObject* page) {
    // Activates the page that was passed and hides the other pages listed here. A null page hides
    // them all, and pages that are not set are skipped.
    for (GameObject* go : {PassGo.get(), MenuGo.get(), GamePlayGo.get(), FishDataGo.get(), ProgressionGo.get()})
        if (go) go->SetActive(go == page);
    lastGo.Reset(page);
    if (page) Debug::Log("[GameConfig] page " + page->name);
}

void GameConfig::OnShowPasswordClicked() {
    SetField(passwordInput.get(), "");
    ShowPage(PassGo.get());
}

void GameConfig::OnPassConfirmClicked() {
    // Read at each confirm; neither the code nor what was typed is written anywhere.
    std::string code = ConfiguredPassCode();
    // Without a configured code there is nothing to match, so the menu stays closed whatever was
    // typed.
    if (code.empty()) {
        if (!noCodeLogged) Debug::LogWarning("[GameConfig] no developer pass code set");
        noCodeLogged = true;
        return;
    }
    std::string typed = Trimmed(FieldText(passwordInput.get()));
    // A wrong or empty entry changes nothing: the page and the typed text stay as they are.
    if (typed.empty() || typed != code) return;
    OnShowMenuGoClicked();
}

// ---- match tuning ----

InputField* GameConfig::TuningField(const std::string& fieldName) const {
    for (const auto& t : tuning_)
        if (t.name == fieldName) return t.field.get();
    return nullptr;
}

void GameConfig::FillTuning() {
    auto* cm = GameConfigManager::Instance();
    // Leaves the rows and closures of the previous fill in place when there is no config or no
    // content to put rows in.
    if (!cm || !tuningContent) return;
    GamePlayConfig& gp = cm->GamePlayConfig;
    BotSpawnConfig& spawn = gp.BotSpawnConfig;
    ScaleConfig& scale = cm->ScaleConfig;
    auto* uds = Uds();
    // Fixed at fill time. If the difficulty level is changed in the panel, the bot rule rows still
    // edit the old level until the next show fills them again.
    const int difficulty = uds ? uds->UserData()->DifficultyLevel : 0;
    // The current difficulty's rules, looked up again at each write (the lists may change meanwhile).
    BotSpawnConfig* spawnConfig = &spawn;
    auto rule = [spawnConfig, difficulty](size_t i) -> BotSpawnConfig::BotSpawnRule* {
        auto& levels = spawnConfig->SpawnRulesByLevels;
        if (levels.empty()) return nullptr;
        // Held within the list: with three levels a difficulty of 7 uses index 2, and a negative
        // one uses index 0. The empty list has returned above, so the upper bound is at least 0.
        size_t level = static_cast<size_t>(std::clamp<int>(difficulty, 0, static_cast<int>(levels.size()) - 1));
        auto& rules = levels[level].rules;
        return i < rules.size() ? &rules[i] : nullptr;
    };
    std::vector<TuningInput> list;
    auto add = [&list](std::string fieldName, bool isInt, std::function<double()> get,
                       std::function<void(double)> set) {
        // The row's input is left empty here; it is set further down, once the list is complete
        // and the rows are made.
        list.push_back({std::move(fieldName), isInt, {}, std::move(get), std::move(set)});
    };
    auto addValue = [&add](const std::string& fieldName, auto& value) {
        using F = std::decay_t<decltype(value)>;
        // Both closures keep this pointer into the live config, so the config object must stay at
        // its address until the next fill. The field's type also decides whether the input is read
        // as a whole number.
        F* field = &value;
        add(
            fieldName, std::is_integral_v<F>, [field] { return static_cast<double>(*field); },
            [field](double v) { *field = static_cast<F>(v); });
    };
    // An entry of a list that may be too short: without it the input stays empty and is skipped.
    auto addEntry = [&add](const std::string& fieldName, bool isInt, bool present, std::function<double()> get,
                           std::function<void(double)> set) {
        // A null getter is the mark for a missing entry. The row is still made, but it is empty
        // and locked, and OnApplyClicked passes it over.
        add(fieldName, isInt, present ? std::move(get) : nullptr, std::move(set));
    };
    addValue("mcDefaultPower", gp.PlayerStartScalePoint);
    addValue("minRush", gp.MiniRushDistance);
    addValue("powerPerKill", gp.EnergyPerKillFactor);
    addValue("botSpawnNumber", spawn.BotSpawnedPerInterval);
    addValue("botSpawnInterval", spawn.SpawnBotInterval);
    // The row names do not follow the positions: botRule3 edits the rule at index 1 and botRule4
    // the one at index 2. The last has no From and To rows.
    const struct {
        const char* prefix;
        size_t index;
        bool range;
    } rules[] = {{"botRule1", 0, true}, {"botRule3", 1, true}, {"botRule4", 2, false}};
    for (const auto& r : rules) {
        const size_t i = r.index;
        const bool present = rule(i) != nullptr;
        // The getter may use the rule unchecked, because it runs during this same fill and is
        // dropped when the rule is absent. The setter runs later, at apply, and so looks the rule
        // up again.
        addEntry(
            std::string(r.prefix) + "Number", true, present, [rule, i] { return rule(i)->number; },
            [rule, i](double v) {
                if (auto* x = rule(i)) x->number = static_cast<int32_t>(v);
            });
        if (!r.range) continue;
        addEntry(
            std::string(r.prefix) + "From", false, present, [rule, i] { return rule(i)->fromValue; },
            [rule, i](double v) {
                if (auto* x = rule(i)) x->fromValue = static_cast<float>(v);
            });
        addEntry(
            std::string(r.prefix) + "To", false, present, [rule, i] { return rule(i)->toValue; },
            [rule, i](double v) {
                if (auto* x = rule(i)) x->toValue = static_cast<float>(v);
            });
    }
    addValue("bossSwimTime", spawn.BossSwimTime);
    for (size_t i = 0; i < 2; ++i) {
        // Points at the list and not at an entry, since an entry's address would go stale if the
        // list were reallocated before apply.
        std::vector<float>* intervals = &spawn.BossAppearIntervals;
        addEntry(
            i == 0 ? "bossFirstAppear" : "bossSecondAppear", false, i < intervals->size(),
            [intervals, i] { return (*intervals)[i]; },
            [intervals, i](double v) {
                if (i < intervals->size()) (*intervals)[i] = static_cast<float>(v);
            });
    }
    addValue("bossMaxScale", gp.MaxScaleBoss);
    for (size_t i = 0; i < scale.Scales.size(); ++i) {
        auto* scales = &scale.Scales;
        // The getter indexes without a check because it is called in this fill, while the list
        // still has this length; the setter tests the index in case the list has become shorter.
        add(
            "scalePoints_" + std::to_string(i), true, [scales, i] { return (*scales)[i].point; },
            [scales, i](double v) {
                if (i < scales->size()) (*scales)[i].point = static_cast<int32_t>(v);
            });
        add(
            "scaleSizes_" + std::to_string(i), false, [scales, i] { return (*scales)[i].scale; },
            [scales, i](double v) {
                if (i < scales->size()) (*scales)[i].scale = static_cast<float>(v);
            });
    }
    for (size_t i = 0; i < gp.cameraZoomConfigs.size(); ++i) {
        auto* zoom = &gp.cameraZoomConfigs;
        // The point is edited as a whole number and kept in its float field.
        add(
            "cameraZoomPoints_" + std::to_string(i), true, [zoom, i] { return (*zoom)[i].point; },
            [zoom, i](double v) {
                if (i < zoom->size()) (*zoom)[i].point = static_cast<float>(static_cast<int>(v));
            });
        add(
            "cameraZoomFactors_" + std::to_string(i), false, [zoom, i] { return (*zoom)[i].factor; },
            [zoom, i](double v) {
                if (i < zoom->size()) (*zoom)[i].factor = static_cast<float>(v);
            });
    }
    // Starts at 1, so the first entry has no row, and names count from 0: levelPoints_0 edits
    // entry 1, levelPoints_1 edits entry 2.
    for (size_t i = 1; i < scale.levelByScales.size(); ++i) {
        auto* levels = &scale.levelByScales;
        add(
            "levelPoints_" + std::to_string(i - 1), true, [levels, i] { return (*levels)[i]; },
            [levels, i](double v) {
                if (i < levels->size()) (*levels)[i] = static_cast<int32_t>(v);
            });
    }
    // The rows are made again at each show: the lists may have other lengths now.
    for (Transform* child : tuningContent->children()) DestroyImmediate(child->gameObject());
    const float rowHeight = 96;
    for (size_t i = 0; i < list.size(); ++i) {
        TuningInput& t = list[i];
        // The middle of the row, counted downwards from the content's origin: row 0 sits at -48,
        // row 1 at -144.
        const float y = -rowHeight * (static_cast<float>(i) + 0.5f);
        InputField* field = MakeTuningRow(tuningContent.get(), t.name, y);
        t.field.Reset(field);
        SetField(field, t.get ? Plain(t.get()) : "");
        // Locked when the entry is missing, so a number cannot be typed where no entry would
        // receive it.
        field->SetInteractable(static_cast<bool>(t.get));
    }
    // The height follows the row count, with 20 units to spare: ten rows give 980. The width is
    // kept.
    tuningContent->SetSizeDelta({tuningContent->sizeDelta().x, rowHeight * static_cast<float>(list.size()) + 20});
    // Stored last, when the entries already hold their inputs. TuningField and OnApplyClicked work
    // from this list.
    tuning_ = std::move(list);
    if (debugToggle) debugToggle->SetIsOnWithoutNotify(gp.IsDebug);
}

bool GameConfig::OnApplyClicked() {
    auto* cm = GameConfigManager::Instance();
    if (!cm) return false;
    // Read everything first: one bad input and nothing is written.
    std::vector<std::pair<const TuningInput*, double>> values;
    bool ok = true;
    for (const TuningInput& t : tuning_) {
        // An entry that was missing at fill time, or whose input is gone, is no error; its value
        // in the config stays as it is.
        if (!t.get || !t.field) continue;
        std::optional<double> v;
        if (t.isInt) {
            if (auto i = ParseInt(t.field->text())) v = *i;
        } else if (auto f = ParseFloat(t.field->text())) {
            v = *f;
        }
        if (!v) {
            // The loop goes on after a bad input, so one press marks them all. Valid inputs keep
            // their text and need no retyping.
            t.field->SetTextWithoutNotify(NumberOnly);
            ok = false;
            continue;
        }
        values.emplace_back(&t, *v);
    }
    if (!ok) return false;
    // Reached when no input failed. A setter for a list entry still does nothing if its list has
    // become too short since the fill.
    for (auto& [t, v] : values) t->set(v);
    if (debugToggle) cm->GamePlayConfig.IsDebug = debugToggle->isOn();
    cm->SaveGamePlayConfig();
    // The counter is shared with the fish data page and goes up at each apply, so two notices in a
    // row differ even when the same values are applied again.
    if (noticeText) noticeText->SetText("GamePlayConfig updated !! : " + std::to_string(index));
    ++index;
    return true;
}

// ---- fish data ----

void FishDataChild::Init(const FishData& fishData) {
    // The whole record is kept, not just the values shown, because TryRead builds its result on
    // top of it.
    data = fishData;
    SetField(idInput.get(), data.Id);
    SetField(assetIdInput.get(), data.AssetId);
    SetField(speedInput.get(), Plain(data.MoveSpeed));
    SetField(rushInput.get(), Plain(data.RushSpeed));
    SetField(energyInput.get(), std::to_string(data.MaxEnergy));
}

bool FishDataChild::TryRead(FishData& out) {
    // Starts from the kept record, so fields without an input pass through unchanged. The id does
    // too: its input is filled in Init but not read back here.
    out = data;
    // Taken as typed apart from outer blanks; unlike the numbers below it has no check, so an
    // empty asset id is accepted.
    out.AssetId = Trimmed(FieldText(assetIdInput.get()));
    bool ok = true;
    // Parses one input and converts the result to the target's type. On failure the input shows
    // the message and the whole read counts as failed; a missing input reads as empty text and
    // fails as well.
    auto number = [&ok](InputField* field, auto parse, auto& target) {
        if (auto v = parse(FieldText(field))) {
            target = static_cast<std::decay_t<decltype(target)>>(*v);
            return;
        }
        if (field) field->SetTextWithoutNotify(GameConfig::NumberOnly);
        ok = false;
    };
    number(speedInput.get(), ParseFloat, out.MoveSpeed);
    number(rushInput.get(), ParseFloat, out.RushSpeed);
    number(energyInput.get(), ParseInt, out.MaxEnergy);
    return ok;
}

FishData FishDataChild::Save() {
    FishData read;
    // The kept record changes when all the numbers are good. Otherwise the old one is returned,
    // and the bad inputs stay marked.
    if (TryRead(read)) data = read;
    return data;
}

void GameConfig::FillFishRows() {
    auto* cm = GameConfigManager::Instance();
    if (!cm || !fishChildContent) return;
    const auto& fish = cm->FishDataConfig.FishDatas;
    const float rowHeight = 110;
    for (size_t i = 0; i < fish.size(); ++i) {
        // Rows are reused between shows and made just for positions that have none yet, so row i
        // belongs to fish i. OnApplyFishDataClicked depends on that pairing.
        if (i >= fishChildList.size()) {
            GameObject* row = Instantiate(fishChildPrefab, fishChildContent.get(), false);
            auto* child = row ? row->GetComponent<FishDataChild>() : nullptr;
            // Without a prefab that yields a usable row there is no point in trying the rest; the
            // rows made so far stay and are filled.
            if (!child) break;
            RectOf(row)->SetAnchoredPosition({0, -rowHeight * (static_cast<float>(i) + 0.5f)});
            row->SetActive(true);
            fishChildList.emplace_back(child);
        }
        if (fishChildList[i]) fishChildList[i]->Init(fish[i]);
    }
    // Rows beyond the list (fewer fish since the last show) would write by a wrong position.
    for (size_t i = fish.size(); i < fishChildList.size(); ++i)
        if (fishChildList[i]) fishChildList[i]->gameObject()->SetActive(false);
    fishChildContent->SetSizeDelta({fishChildContent->sizeDelta().x, rowHeight * static_cast<float>(fish.size()) + 20});
}

bool GameConfig::OnApplyFishDataClicked() {
    auto* cm = GameConfigManager::Instance();
    if (!cm) return false;
    auto& fish = cm->FishDataConfig.FishDatas;
    // Covers the positions that have both a fish and a row: with 30 fish and 28 rows, the first 28
    // are read and the last two keep their data.
    std::vector<FishData> read(std::min(fish.size(), fishChildList.size()));
    bool ok = true;
    for (size_t i = 0; i < read.size(); ++i)
        if (!fishChildList[i] || !fishChildList[i]->TryRead(read[i])) ok = false;
    if (!ok) return false;
    // Rows and config change together once all reads have succeeded, so the next read starts from
    // the values just applied.
    for (size_t i = 0; i < read.size(); ++i) {
        fishChildList[i]->data = read[i];
        fish[i] = read[i];
    }
    cm->SaveFishDataConfig();
    if (noticeText) noticeText->SetText("FishDataConfig updated !! : " + std::to_string(index));
    ++index;
    return true;
}

// ---- switches ----

void GameConfig::FillSwitches() {
    // One line per switch: its toggle, the value stored now and the setter to call. A new switch
    // needs an entry here to be filled and saved.
    struct Switch {
        Toggle* toggle;
        bool value;
        void (*write)(bool);
    } switches[] = {
        {showReporterToggle.get(), ShowReporterOnStart(), &SetShowReporterOnStart},
        {EnableAdsToggle.get(), EnableAds(), &SetEnableAds},
        {HeadBonus100.get(), EnableHead100(), &SetEnableHead100},
        {UseGreenAlgaeToggle.get(), UseGreenAlgae(), &SetUseGreenAlgae},
        {FishBonusToggle.get(), EnableFishBonus(), &SetEnableFishBonus},
        {HideGameplayUIToggle.get(), HideGameplayUI(), &SetHideGameplayUI},
        {ChestChestToggle.get(), EnableCheatChest(), &SetEnableCheatChest},
        {ConsentDebugSettingsToggle.get(), ConsentDebug(), &SetConsentDebug},
    };
    for (const Switch& sw : switches) {
        if (!sw.toggle) continue;
        // The value goes in silently and before the listener is added, so opening the panel does
        // not write preferences.
        sw.toggle->SetIsOnWithoutNotify(sw.value);
        // The panel can be shown many times; without this, another listener would pile up at each
        // show and one tap would write as many times. It also drops listeners added elsewhere.
        sw.toggle->onValueChanged.RemoveAllListeners();
        auto write = sw.write;
        sw.toggle->onValueChanged.AddListener([write](bool on) { write(on); });
    }
    // This toggle gets its value but no listener here, because its change must reach the running
    // match as well as the preference, as OnChangeToggleUIGame does.
    if (ToggleInput) ToggleInput->SetIsOnWithoutNotify(EnableUI());
}

void GameConfig::OnChangeToggleUIGame(bool isOn) {
    GamePlayManager* match = GamePlayManager::Instance();
    // Outside a match nothing happens, and the preference is not written either.
    if (!match) return;
    SetEnableUI(isOn);
    match->ToggleUIInput(isOn);
}

// ---- shortcuts ----

void GameConfig::OnCloseClicked() {
    if (auto* gui = Gui()) gui->HideGUI(GUIName::GUI_GameConfigHandler, {});
}

void GameConfig::GoHome() {
    OnCloseClicked();
    if (auto* gui = Gui()) gui->HideGUI(GUIName::GUI_SettingHandler, {});
    // The match is cleared before the game service is told to go home. A part that does not exist
    // is skipped, so this also works from outside a match.
    if (GamePlayManager* match = GamePlayManager::Instance()) match->ClearAll();
    if (GameService::IsInstanceValid()) GameService::Instance()->Home();
}

void GameConfig::OnClickShowReporter() {
    auto* flow = GameService::IsInstanceValid() ? GameService::Instance() : nullptr;
    engine::LogViewer* viewer = flow ? flow->reporter.get() : nullptr;
    if (!viewer) return;
    // Logging is turned on before the viewer opens, and just when there is a viewer to open.
    engine::Debug::SetEnabled(true);
    Development::isEnableDebug = true;
    viewer->Show();
}

void GameConfig::ClearCacheClicked() {
    // The store is emptied now and nothing written later in this run (the quit saves included)
    // can bring the old record back.
    if (!PlayerPrefs::DeleteAllAndSeal()) Debug::LogError("[GameConfig] the preferences could not be cleared");
    else Debug::Log("[GameConfig] every preference deleted");
    Application::Quit();
}

void GameConfig::OnSkipTutorialClick() {
    auto* uds = Uds();
    // Both are needed before the first change, so the tutorial is not marked finished without the
    // play count to go with it.
    if (!uds || !GameService::IsInstanceValid()) return;
    GameService::Instance()->SetFinishTutorial(true);
    // Sets the play count to the length of the tutorial's fish list: with three ids there, the
    // count becomes 3.
    uds->SetUserPlayedCount(static_cast<int>(RemoteConfig::Current().sessionTutorial.FishId.size()));
    uds->Save(true);
    GoHome();
}

void GameConfig::OnClickSetProgressionLevel() {
    auto* uds = Uds();
    std::optional<int> level = ParseInt(FieldText(CurrentProgressionLevel.get()));
    if (!level) {
        SetField(CurrentProgressionLevel.get(), NumberOnly);
        return;
    }
    if (!uds) return;
    // Going down clears the progression first, going up keeps it: from 8 to 3 clears, from 3 to 8
    // does not. The new level is written after the clearing, so the clearing cannot overwrite it.
    if (*level < uds->UserData()->progressionLevel) uds->ClearProgression();
    uds->UserData()->progressionLevel = *level;
    if (auto* pm = ProgressionManager::Instance()) {
        // The manager is set up again after the level is written, and its status is refreshed
        // last, so both steps work with the new level.
        pm->Init(true);
        pm->RefreshProgressStatus();
    }
}

void GameConfig::OnClickSetBattlePassLevel() {
    std::optional<int> level = ParseInt(FieldText(battlePassLevel.get()));
    // A bad number is marked in the input even when there is no user record to change.
    if (!level) {
        SetField(battlePassLevel.get(), NumberOnly);
        return;
    }
    if (auto* uds = Uds()) {
        uds->UnlockLevelBp(*level);
        uds->SetDirty();
        uds->Save(false);
    }
}

void GameConfig::OnClickSetDifficultyLevel() {
    std::optional<int> level = ParseInt(FieldText(CurrentDifficultyLevel.get()));
    if (!level) {
        SetField(CurrentDifficultyLevel.get(), NumberOnly);
        return;
    }
    if (auto* uds = Uds()) uds->UserData()->DifficultyLevel = *level;
}

void GameConfig::OnChangeTextNextMiniFishID(const std::string& textInput) {
    // Stored at each change exactly as typed, with no trimming or check that such an id exists.
    // Show puts the same text back into the input.
    PlayerPrefsHelper::SetString("GetMiniFishIDByDev", textInput);
    PlayerPrefsHelper::Save();
}

void GameConfig::UnlockAllClicked() {
    auto* uds = Uds();
    auto* configs = GameConfigManager::Instance();
    if (!uds || !configs) return;
    const FishDataConfig& c = configs->FishDataConfig;
    for (const auto& f : c.FishDatas) {
        uds->PassProgressFish(f.Id);
        uds->UnlockFish(f.Id);
    }
    for (const auto& m : c.MapDatas) {
        // Maps of these two unlock types have progress to pass as well; the others are just
        // unlocked. Fish, hats and trails get both steps without a test.
        if (m.ShopData.MapUnlockType == MapUnlockType::Progression ||
            m.ShopData.MapUnlockType == MapUnlockType::ProgressionSkipReward)
            uds->PassProgressMap(m.Id);
        uds->UnlockMap(m.Id, false);
    }
    for (const auto& h : c.HatDatas) {
        uds->PassProgressHat(h.Id);
        uds->UnlockHat(h.Id);
    }
    for (const auto& t : c.TrailDatas) {
        uds->PassTrailProgressHat(t.Id);
        uds->UnlockTrail(t.Id);
    }
    // One save after the loops covers the whole batch, and it comes before GoHome tears down the
    // match.
    uds->Save(true);
    GoHome();
}

void GameConfig::ClickAddCoin(int amount) {
    if (auto* uds = Uds()) uds->CoinChange(amount, true);
}

void GameConfig::AddXmasFish(int amount) {
    auto* bp = XmasBattlePassManager::Instance();
    // A flat 100, whatever the amount; the amount goes to the user record alone, which gets it
    // even when there is no battle pass data.
    if (bp && bp->UserXmasBattlePassData()) bp->UserXmasBattlePassData()->_curentEnergy = 100;
    if (auto* uds = Uds()) uds->AddXmasFish(amount);
}

void GameConfig::DayPlay2() {
    if (auto* uds = Uds()) uds->SetDay2();
}

void GameConfig::SetLoginDay() {
    std::optional<int> days = ParseInt(FieldText(loginDay.get()));
    auto* uds = Uds();
    if (!days || !uds) return;
    // The first-play day must stay a date the next start can read.
    const int64_t now = DateTime::UtcNow().SecondsSinceYear1();
    // Widened before multiplying, since 30000 days are 2592000000 seconds, more than a 32-bit int
    // holds. Ten days put the first play 864000 seconds back; a negative number puts it in the
    // future.
    const int64_t first = now - static_cast<int64_t>(*days) * 86400;
    const int64_t end = DateTime::FromParts(9999, 12, 31, 23, 59, 59).SecondsSinceYear1();
    if (first < 0 || first > end) {
        Debug::LogWarning("[GameConfig] login day " + std::to_string(*days) + " falls outside the years 1 to 9999");
        return;
    }
    uds->setLoginDay(*days);
}

void GameConfig::OnClickSetAlgaeDistance() {
    std::optional<float> distance = ParseFloat(FieldText(algaeDistanceInput.get()));
    if (!distance) {
        SetField(algaeDistanceInput.get(), NumberOnly);
        return;
    }
    SetAlgaeDistance(*distance);
    // Raised after the new distance is stored, so whoever reacts to the flag reads the new value.
    ShouldUpdateAlgaePositions = true;
}

void GameConfig::OnClickPlayMiniGame5() {
    if (GameService::IsInstanceValid()) GameService::Instance()->OpenMiniGame5_Level2();
}
void GameConfig::OnClickPlayMiniGame6() {
    if (GameService::IsInstanceValid()) GameService::Instance()->OpenMiniGame6();
}
void GameConfig::OnClickPlayMinigame6Lv2() {
    if (GameService::IsInstanceValid()) GameService::Instance()->OpenMiniGame6Lv2();
}
void GameConfig::OnClickPlayMinigame7() {
    if (GameService::IsInstanceValid()) GameService::Instance()->OpenMiniGame7();
}

void GameConfig::OnClickShowMediationDebugger() {
    if (auto* helper = AdsMAXHelper::Instance()) helper->ShowMediationDebugger();
}

void GameConfig::OnShowConsentForm() {
    Korvalkit::Services::UserMessagingPlatformManager::Show([](bool) {});
}

void GameConfig::OnResetConsentForm() { Korvalkit::Services::UserMessagingPlatformManager::ResetConsentInformation(); }

void GameConfig::OnClickShowLuckyDraw() {
    OnCloseClicked();
    auto* gui = Gui();
    if (!gui) return;
    gui->HideGUI(GUIName::GUI_SettingHandler, {});
    // Sample earnings of 100 coins and 10 fish let the draw be opened without playing a match
    // first.
    auto data = std::make_shared<LuckyDrawPopup::Data>();
    data->earnedCoin = 100;
    data->earnedFish = 10;
    data->OnGetBonus = [](const LuckyDrawPopup::BonusData& bonus) {
        // Fetched again because this runs later, when the draw reports its result, and the manager
        // may be gone by then.
        auto* manager = Gui();
        if (!manager) return;
        auto list = std::make_shared<RewardPopup::Data>();
        // Prefers the reward the draw has recorded and falls back to the bonus passed in when
        // there is none.
        auto taken = LuckyDrawPopup::lastReward.value_or(bonus);
        // The title shows the factor without its fraction: a value of 3.0 reads "x3".
        list->title = "x" + std::to_string(static_cast<int>(bonus.value));
        // The coins were paid by the draw; the popup names that amount, not the multiplied total.
        list->data = {{taken.type, taken.added()}};
        // No match follows to add the heads: they are added here, as the popup says.
        if (taken.type == "fish" && taken.added() > 0)
            if (auto* uds = UserDataService::Instance()) uds->AddFishToProgress(taken.added());
        manager->ShowGUI(GUIName::GUI_RewardPopupHandler, {list});
        // Shown here, so it never reaches the next match's progression panel.
        LuckyDrawPopup::lastReward.reset();
    };
    gui->ShowGUI(GUIName::GUI_LuckyDrawPopupHandler, {data});
}

void GameConfig::ToggleSnakeMatches() {
    // Flips a flag that belongs to the game service class and not to this panel, so it stays set
    // after the panel closes and a second call turns it back.
    GameService::PlaySnake = !GameService::PlaySnake;
    engine::Debug::Log(std::string("[Snake] next matches ") + (GameService::PlaySnake ? "snake" : "normal"));
}

void GameConfig::OnClickShowLegacyShop() {
    OnCloseClicked();
    auto* gui = Gui();
    if (!gui) return;
    gui->HideGUI(GUIName::GUI_SettingHandler, {});
    // The fish chooser is hidden along with the settings, so neither stays open with the shop.
    gui->HideGUI(GUIName::GUI_ChoseFishHandler, {});
    gui->ShowGUI(GUIName::GUI_ShopHandler, {std::make_shared<ShopScreen::Data>()});
}

void GameConfig::OnClickOpenReviewScene() {
    OnCloseClicked();
    // Every open GUI is closed before the scene change is asked for, not just this panel.
    if (auto* gui = Gui()) gui->CloseAll();
    // Loaded at the end of the frame; the scene has its own way home.
    SceneManager::LoadScene(SceneName::ReviewScene);
}
