#pragma once
#include <optional>
#include <string>
#include <vector>

#include "data/progression/ProgressionConfig.h"
#include "engine/core/Routine.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Widgets.h"

// Developer tool on the panel's progression page: loads a tab-separated table of progression levels
// from a web address or the clipboard, shows it as JSON, checks its reward ids and applies it to the
// track in use for this run (nothing is stored).
class ProgressionConfigUI : public engine::Component {
public:
    struct Config {
        std::vector<ProgressionConfig::ProgressionV2> progressions;
        RB_FIELDS(progressions)
    };

    static constexpr float TimeoutSeconds = 120;

    engine::Ref<engine::ui::Text> content;      // every result and message
    engine::Ref<engine::ui::ScrollRect> output; // the scrolled area holding `content`
    engine::Ref<engine::ui::InputField> configUrl;
    std::optional<Config> loadedConfig;

    void DownloadData();
    void LoadFormClipboard();
    void Copy();
    void Apply();
    // Logs reward ids and types the asset configuration does not know.
    static void CheckAllId(const std::vector<ProgressionConfig::ProgressionV2>& levels);
    bool WantsUpdates() const override { return false; }

private:
    engine::Routine Download(std::string url, int request);
    void ReadTable(const std::string& text);
    void SetContent(const std::string& text);
    // Only the latest download's answer is used.
    int request_ = 0;
};
