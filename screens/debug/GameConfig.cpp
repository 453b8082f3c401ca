#include "screens/debug/GameConfig.h"

#include "framework/Utils/PlayerPrefsHelper.h"

namespace {
bool Read(const std::string& key, int def) { return PlayerPrefsHelper::GetInt(key, def) > 0; }
void Write(const std::string& key, bool v, bool flush) {
    PlayerPrefsHelper::SetInt(key, v ? 1 : 0);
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

#include <cctype>
#include <cstdlib>

#include "data/config/GameConfigManager.h"
#include "data/user/UserDataService.h"
#include "engine/core/Debug.h"
#include "engine/core/Runtime.h"
#include "engine/ui/RectTransform.h"
#include "framework/GUI/GUIManagerBase.h"
#include "framework/GUI/GUIName.h"
#include "match/app/GameService.h"
#include "screens/common/ScreenKit.h"
#include "screens/popups/LuckyDrawPopup.h"
#include "screens/popups/RewardPopup.h"

using namespace engine;
using namespace engine::ui;
using Korvalkit::GUI::GUIManagerBase;
using Korvalkit::GUI::GUIName;
using Palette = ScreenKit::Palette;

namespace {
bool noCodeLogged = false;
GUIManagerBase* Gui() { return GUIManagerBase::instance(); }
} // namespace

std::string GameConfig::ConfiguredPassCode() {
    const char* value = std::getenv(PassCodeSetting);
    std::string code = value ? value : "";
    bool digits = code.size() == 6;
    for (char c : code) digits = digits && std::isdigit(static_cast<unsigned char>(c));
    return digits ? code : std::string();
}

bool GameConfig::Show(const Korvalkit::GUI::GUIParams& parameter) {
    if (passwordInput) passwordInput->SetTextWithoutNotify("");
    ShowPage(PassGo.get());
    return GUIBase::Show(parameter);
}

void GameConfig::ShowPage(GameObject* page) {
    for (GameObject* go : {PassGo.get(), MenuGo.get()})
        if (go) go->SetActive(go == page);
    if (page) Debug::Log("[GameConfig] page " + page->name);
}

void GameConfig::OnPassConfirmClicked() {
    // Read at each confirm; neither the code nor what was typed is written anywhere.
    std::string code = ConfiguredPassCode();
    if (code.empty()) {
        if (!noCodeLogged) Debug::LogWarning("[GameConfig] no developer pass code set");
        noCodeLogged = true;
        return;
    }
    std::string typed = passwordInput ? passwordInput->text() : std::string();
    typed.erase(0, typed.find_first_not_of(" \t"));
    typed.erase(typed.find_last_not_of(" \t") + 1);
    if (typed.empty() || typed != code) return;
    ShowPage(MenuGo.get());
}

void GameConfig::UnlockAllClicked() {
    auto* uds = UserDataService::Instance();
    auto* configs = GameConfigManager::Instance();
    if (!uds || !uds->UserData() || !configs) return;
    const FishDataConfig& c = configs->FishDataConfig;
    for (const auto& f : c.FishDatas) uds->UnlockFish(f.Id);
    for (const auto& h : c.HatDatas) uds->UnlockHat(h.Id);
    for (const auto& t : c.TrailDatas) uds->UnlockTrail(t.Id);
    for (const auto& m : c.MapDatas) uds->UnlockMap(m.Id, false);
    uds->Save(true);
    OnCloseClicked();
    if (auto* gui = Gui()) gui->HideGUI(GUIName::GUI_SettingHandler, {});  // back to the home screen
}

void GameConfig::ClickAddCoin(int amount) {
    if (auto* uds = UserDataService::Instance(); uds && uds->UserData()) uds->CoinChange(amount, true);
}

void GameConfig::OnClickShowLuckyDraw() {
    OnCloseClicked();
    auto* gui = Gui();
    if (!gui) return;
    gui->HideGUI(GUIName::GUI_SettingHandler, {});
    auto data = std::make_shared<LuckyDrawPopup::Data>();
    data->earnedCoin = 100;
    data->earnedFish = 10;
    data->OnGetBonus = [](const LuckyDrawPopup::BonusData& bonus) {
        auto* gui = Gui();
        if (!gui) return;
        auto list = std::make_shared<RewardPopup::Data>();
        auto taken = LuckyDrawPopup::lastReward.value_or(bonus);
        list->title = "x" + std::to_string(static_cast<int>(bonus.value));
        list->data = {{taken.type, taken.total()}};
        gui->ShowGUI(GUIName::GUI_RewardPopupHandler, {list});
        // Shown here, so it never reaches the next match's progression panel.
        LuckyDrawPopup::lastReward.reset();
    };
    gui->ShowGUI(GUIName::GUI_LuckyDrawPopupHandler, {data});
}

void GameConfig::ToggleSnakeMatches() {
    GameService::PlaySnake = !GameService::PlaySnake;
    engine::Debug::Log(std::string("[Snake] next matches ") + (GameService::PlaySnake ? "snake" : "normal"));
}

void GameConfig::OnCloseClicked() {
    if (auto* gui = Gui()) gui->HideGUI(GUIName::GUI_GameConfigHandler, {});
}

void GameConfig::RegisterTemplate() {
    engine::RegisterTemplate(TemplateName, [](Transform* parent) {
        GameObject* root = ScreenKit::ScreenRoot(TemplateName, parent, 90);
        auto* s = root->AddComponent<GameConfig>();
        Transform* r = root->transform();
        ScreenKit::Backdrop(r, "Backdrop", Palette::Deep());
        ScreenKit::MakeButton(r, "OnCloseClicked", {440, 860}, {110, 110}, Palette::Red(), "CLOSE_X",
                              [s] { s->OnCloseClicked(); }, 55);

        GameObject* pass = CreateUIObject("PassGo", r);
        RectOf(pass)->SetSizeDelta({1080, 1920});
        ScreenKit::Label(pass->transform(), "Title", {0, 300}, {900, 110}, 64, Palette::Gold(), "DEV_PASS_TITLE");
        Image* field = ScreenKit::Panel(pass->transform(), "passwordInput", {0, 120}, {600, 130}, Palette::Card(), 30);
        auto* input = field->gameObject()->AddComponent<InputField>();
        input->contentType = InputField::ContentType::Password;
        input->characterLimit = 12;
        input->textComponent.Reset(ScreenKit::Label(field->transform(), "Text", {0, 0}, {560, 110}, 60, Palette::Text()));
        s->passwordInput.Reset(input);
        ScreenKit::MakeButton(pass->transform(), "OnPassConfirmClicked", {0, -60}, {420, 130}, Palette::Green(), "OK",
                              [s] { s->OnPassConfirmClicked(); }, 65);
        s->PassGo.Reset(pass);

        GameObject* menu = CreateUIObject("MenuGo", r);
        RectOf(menu)->SetSizeDelta({1080, 1920});
        Transform* m = menu->transform();
        ScreenKit::Label(m, "Title", {0, 700}, {900, 110}, 64, Palette::Gold(), "DEV_MENU_TITLE");
        struct Entry {
            const char* action;
            const char* key;
            std::function<void()> run;
        };
        const Entry entries[] = {
            {"UnlockAllClicked", "DEV_UNLOCK_ALL", [s] { s->UnlockAllClicked(); }},
            {"ClickAddCoin_1000", "DEV_ADD_COIN_1000", [s] { s->ClickAddCoin(1000); }},
            {"ClickAddCoin_10000", "DEV_ADD_COIN_10000", [s] { s->ClickAddCoin(10000); }},
            {"OnClickShowLuckyDraw", "DEV_SHOW_LUCKY_DRAW", [s] { s->OnClickShowLuckyDraw(); }},
            {"OnClickToggleSnake", "DEV_SNAKE_MODE", [] { GameConfig::ToggleSnakeMatches(); }},
        };
        float y = 480;
        for (const auto& e : entries) {
            ScreenKit::MakeButton(m, e.action, {0, y}, {700, 130}, Palette::Button(), e.key, e.run, 40);
            y -= 170;
        }
        s->MenuGo.Reset(menu);
        menu->SetActive(false);
        return root;
    });
}
