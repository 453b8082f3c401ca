/*
 * Turns tab-separated text, fetched from a URL or taken from the clipboard, into progression
 * levels kept in loadedConfig, and prints them as JSON. Both routes end in ReadTable, which
 * appends to the list, so each entry point empties it first. Apply then hands the list to
 * ProgressionManager; until that call the levels stay inside this component. Each new load raises
 * request_, which is how a slow download finds out that its answer is out of date.
 */
#include "screens/debug/ProgressionConfigUI.h"

#include <algorithm>

#include "data/config/GameConfigManager.h"
#include "data/progression/ProgressionManager.h"
#include "engine/core/Debug.h"
#include "engine/core/Json.h"
#include "engine/device/Device.h"
#include "engine/ui/RectTransform.h"
#include "framework/Utils/TinyReader.h"
#include "framework/Utils/WebRequestAwaiter.h"

using namespace engine;
using namespace engine::ui;

namespace {
std::string Indented(const json::Json& value) { return value.dump(4); }
} // namespace

// Replaces the shown text and refits the scroll area around it. A preferred height of 300 makes
// the text 340 high and asks for a holder of 360; in a view of 800 the holder becomes 800 instead.
void ProgressionConfigUI::SetContent(const std::string& text) {
    if (!content) return;
    content->SetText(text);
    // The output grows with its text, so the scroll area can reach all of it.
    if (auto* rt = RectOf(content.get())) {
        // Measured only after SetText, so the height belongs to the new text.
        float height = content->preferredHeight() + 40.f;
        rt->SetSizeDelta({rt->sizeDelta().x, height});
        // The scrolled holder is never shorter than its view, so a short text stays at the top.
        float view = output && output->viewRect() ? output->viewRect()->sizeDelta().y : 0.f;
        if (auto* holder = RectOf(rt->parent() ? rt->parent()->gameObject() : nullptr))
            holder->SetSizeDelta({holder->sizeDelta().x, std::max(height + 20.f, view)});
    }
    // Comes after the resizing, so the position is set against the new height.
    if (output) output->SetVerticalNormalizedPosition(1);
}

// The old levels go at once, not when the answer arrives, so Apply refuses to run while a download
// is pending.
void ProgressionConfigUI::DownloadData() {
    SetContent("Downloading...");
    if (!loadedConfig) loadedConfig.emplace();
    loadedConfig->progressions.clear();
    // Each download carries its own number. After two quick presses the first holds 1 and the
    // second 2; when the first resumes it finds request_ at 2 and gives up.
    const int request = ++request_;
    StartCoroutine(Download(configUrl ? configUrl->text() : std::string(), request));
}

// The url is taken by value because a coroutine outlives the call that starts it; a reference to
// the caller's temporary string would dangle after the first co_await.
Routine ProgressionConfigUI::Download(std::string url, int request) {
    Korvalkit::Utils::WebRequestOperation operation = Korvalkit::Utils::WebRequestOperation::Get(url, TimeoutSeconds);
    co_await operation;
    const WebResult result = operation.result();
    // The number is tested here and again after the pause, since a new load can start during
    // either wait.
    if (!result.success && request == request_) SetContent(result.error);
    co_await WaitForSecondsRealtime(0.1f);
    // A later download took over: its answer alone fills the list.
    if (request != request_) co_return;
    // The list is still empty here, because DownloadData cleared it and no other load has begun
    // since.
    if (!result.success) {
        SetContent("Download data error!");
        co_return;
    }
    ReadTable(result.text);
}

// Clears, raises the number and parses within one call. Without the raise, a late download would
// append its levels behind the pasted ones.
void ProgressionConfigUI::LoadFormClipboard() {
    if (!loadedConfig) loadedConfig.emplace();
    loadedConfig->progressions.clear();
    ++request_; // a download still running no longer counts
    ReadTable(Clipboard::Get());
}

void ProgressionConfigUI::ReadTable(const std::string& text) {
    if (!loadedConfig) loadedConfig.emplace();
    auto levels = Korvalkit::Utils::TinyReader::Load<ProgressionConfig::ProgressionV2>(text, '\t');
    // Text that yields no levels adds nothing, and the JSON below then shows the list as it stood.
    if (levels) loadedConfig->progressions.insert(loadedConfig->progressions.end(), levels->begin(), levels->end());
    SetContent(Indented(json::ToJson(*loadedConfig)));
    CheckAllId(loadedConfig->progressions);
}

// Writes JSON, not the tab-separated form that LoadFormClipboard reads. Before any load an empty
// Config is written, so the clipboard still receives valid JSON.
void ProgressionConfigUI::Copy() { Clipboard::Set(Indented(json::ToJson(loadedConfig ? *loadedConfig : Config{}))); }

// An empty list never replaces the levels in use: no load yet, a load without rows and a missing
// manager all end in the same message.
void ProgressionConfigUI::Apply() {
    auto* manager = ProgressionManager::Instance();
    if (!loadedConfig || loadedConfig->progressions.empty() || !manager) {
        SetContent("data is empty! Please download again.");
        return;
    }
    manager->ReplaceLevels(loadedConfig->progressions);
    // Prints the manager's own configuration rather than loadedConfig, so the text shows what the
    // manager holds after the replacement.
    SetContent("APPLIED!\n" + Indented(json::ToJson(manager->progressionConfig())));
}

// Only logs: a bad id neither removes the reward nor blocks Apply. The reward type picks the table
// in which its value is looked up.
void ProgressionConfigUI::CheckAllId(const std::vector<ProgressionConfig::ProgressionV2>& levels) {
    Debug::Log("check all id: " + std::to_string(levels.size()));
    auto* cm = GameConfigManager::Instance();
    if (!cm) return;
    FishAssetsConfig& assets = cm->FishAssetsConfig;
    for (const auto& level : levels)
        for (const auto& reward : level.rewards) {
            const std::string& t = reward.type;
            if (t == ProgressionConfig::FishType) {
                if (!assets.FindFishAssetById(reward.value)) Debug::LogError("fish config null: " + reward.value);
            } else if (t == ProgressionConfig::HatType) {
                if (!assets.FindHatAssetById(reward.value)) Debug::LogError("Hat config null: " + reward.value);
            } else if (t == ProgressionConfig::OceanType) {
                if (!assets.FindMapAssetById(reward.value)) Debug::LogError("Map config null: " + reward.value);
            } else if (t == ProgressionConfig::TrailType) {
                if (!assets.FindTrailAssetById(reward.value)) Debug::LogError("Trail config null: " + reward.value);
            } else if (t != ProgressionConfig::MiniGame && t != ProgressionConfig::Coin) {
                // Reached by a type that matches none of the six known ones. MiniGame and Coin
                // rewards pass without a lookup.
                Debug::LogError("item type not define: " + t);
            }
        }
}
