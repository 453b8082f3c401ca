/*
 * Lists the rewards a player has received, one row each, with a coloured disc, a picture, a text
 * and a sound. Show takes the record and calls Refesh, which switches on one row per reward and
 * lets the view configuration fill it by the reward's id. The row lists are filled together in
 * RegisterTemplate and share one index. The record's OnClose runs from Hide, not from the button
 * handler.
 */
#include "screens/popups/RewardPopup.h"

#include <fstream>
#include <sstream>

#include "engine/core/Debug.h"
#include "engine/core/Json.h"
#include "engine/core/Paths.h"
#include "engine/core/Runtime.h"
#include "framework/GUI/GUIManagerBase.h"
#include "framework/GUI/GUIName.h"
#include "screens/common/RewardPicture.h"
#include "screens/common/ScreenKit.h"
#include "services/audio/AudioController.h"
#include "services/localization/LocalizedManager.h"

using namespace engine;
using namespace engine::ui;
using Korvalkit::GUI::GUIManagerBase;
using Korvalkit::GUI::GUIName;
using Palette = ScreenKit::Palette;

namespace {

constexpr int kRows = 3;

// The search resumes behind the inserted text, so a replacement that contains the pattern cannot
// loop. The pattern must not be empty: it would match at every position and the loop would not
// end.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// The disc behind a reward's picture, by what the picture shows.
Color PictureColor(const std::string& view) {
    if (view.find("coin") != std::string::npos) return Color::FromBytes(120, 80, 10);
    return Palette::Deep();
}

} // namespace

// The first entry with a matching id is used, and either widget may be null. An unknown id changes
// nothing, so the row keeps the colour and text it already had.
void RewardViewConfigAsset::refreshView(Image* img, Text* txtDetail, int amount, const std::string& id) const {
    for (const auto& entry : listConfig) {
        if (entry.id != id) continue;
        if (img) img->color = PictureColor(entry.view);
        if (txtDetail) {
            auto* loc = Korvalkit::Services::LocalizedManager::IsInstanceValid()
                            ? Korvalkit::Services::LocalizedManager::Instance()
                            : nullptr;
            std::string text = entry.detailPattern;
            // The name goes in before the amount: the pattern "#2# #1#" with 50 and the name
            // "Coin" becomes "50 Coin".
            ReplaceAll(text, "#1#", loc ? loc->GetLocalizedString(entry.localizeName) : entry.localizeName);
            ReplaceAll(text, "#2#", std::to_string(amount));
            txtDetail->SetText(text);
        }
        // This runs for every matching row, so several rewards can start several sounds at once.
        if (!entry.soundName.empty() && Korvalkit::Services::AudioController::IsInstanceValid())
            Korvalkit::Services::AudioController::Instance()->PlaySFX(entry.soundName, 1.f);
        return;
    }
}

RewardViewConfigAsset RewardViewConfigAsset::LoadAuthored() {
    auto path = Paths::AssetsDir() / "config" / "reward_views.json";
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    // Starts as false, and the parser's verdict decides. A file that cannot be opened only yields
    // empty text here and throws nothing.
    bool ok = false;
    auto asset = json::FromJsonString<RewardViewConfigAsset>(text.str(), &ok, "reward_views.json");
    if (!ok) Debug::LogError("[RewardPopup] cannot read " + path.string() + ", the reward rows stay as drawn");
    return asset;
}

bool RewardPopup::Show(const Korvalkit::GUI::GUIParams& parameter) {
    if (!parameter.empty())
        if (const auto* item = std::any_cast<std::shared_ptr<Data>>(&parameter.front())) popupData = *item;
    Refesh();
    return GUIBase::Show(parameter);
}

void RewardPopup::Hide(const Korvalkit::GUI::GUIParams& parameter) {
    // The base class hides the popup before OnClose is called, so the callback runs after that
    // step.
    GUIBase::Hide(parameter);
    if (popupData && popupData->OnClose) popupData->OnClose();
}

void RewardPopup::Refesh() {
    // All rows go off first; otherwise a showing with one reward would still display rows from an
    // earlier one with three.
    for (auto& row : rewards)
        if (row) row->SetActive(false);
    if (!popupData) return;
    if (title) title->SetText(popupData->title);
    for (size_t i = 0; i < popupData->data.size(); ++i) {
        // Rewards beyond the available rows are logged and dropped: with five rewards and three
        // rows, the first three are shown and the fourth ends the loop.
        if (i >= rewards.size() || i >= views.size() || i >= names.size()) {
            Debug::LogError("[RewardPopup] " + std::to_string(popupData->data.size()) + " rewards for " +
                            std::to_string(rewards.size()) + " rows");
            return;
        }
        if (rewards[i]) rewards[i]->SetActive(true);
        viewConfig.refreshView(views[i].get(), names[i].get(), popupData->data[i].rewardAmount,
                               popupData->data[i].viewId);
        // The picture list is checked separately, so a row without a picture still gets its text
        // and colour.
        if (i < pictures.size() && pictures[i]) pictures[i]->Show(popupData->data[i].viewId, "");
    }
}

void RewardPopup::HidePopup() {
    if (auto* gui = GUIManagerBase::instance()) gui->HideGUI(GUIName::GUI_RewardPopupHandler, {});
}

void RewardPopup::RegisterTemplate() {
    engine::RegisterTemplate(TemplateName, [](Transform* parent) {
        GameObject* root = ScreenKit::ScreenRoot(TemplateName, parent, 56);
        auto* s = root->AddComponent<RewardPopup>();
        // The configuration is read from disk each time the template is built, not on each
        // showing.
        s->viewConfig = RewardViewConfigAsset::LoadAuthored();
        Transform* r = root->transform();
        ScreenKit::Backdrop(r, "Dimmer", Palette::Dim());
        Transform* card = ScreenKit::Panel(r, "Card", {0, 0}, {860, 900}, Palette::Sea(), 56)->transform();
        s->title.Reset(ScreenKit::Label(card, "title", {0, 350}, {760, 110}, 68, Palette::Gold()));
        for (int i = 0; i < kRows; ++i) {
            // Rows are 150 high and 170 apart, centred at 170, 0 and -170, which leaves gaps of
            // 20.
            Image* row = ScreenKit::Panel(card, "Reward" + std::to_string(i), {0, 170.f - 170.f * i}, {720, 150},
                                          Palette::Card(), 40);
            s->rewards.emplace_back(row->gameObject());
            Image* view = ScreenKit::Disc(row->transform(), "view", {-270, 0}, 130, Palette::Shallow());
            s->views.emplace_back(view);
            // The picture is a child of the disc and slightly smaller, so the disc's colour, set
            // in refreshView, remains as a rim.
            s->pictures.emplace_back(RewardPicture::Create(view->transform(), "picture", {0, 0}, {120, 120}));
            Text* name = ScreenKit::Label(row->transform(), "name", {70, 0}, {520, 100}, 54, Palette::Text());
            name->alignment = engine::ui::TextAnchor::MiddleLeft;
            s->names.emplace_back(name);
        }
        ScreenKit::MakeButton(
            card, "HidePopup", {0, -340}, {420, 130}, Palette::Green(), "OK", [s] { s->HidePopup(); }, 65);
        return root;
    });
}
