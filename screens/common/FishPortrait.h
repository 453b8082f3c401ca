#pragma once
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"

class FishAsset;

// A picture of a fish for screens: the fish's own body as the match draws it (with its hat, when
// given), taken once and kept; without a render device or a body template, a flat silhouette in
// the asset's colours with a fin and an eye. A higher growth level draws it larger. It stands in
// wherever a screen shows a fish and no live fish view is built for it.
class FishPortrait : public engine::Component {
public:
    engine::Ref<engine::ui::Image> body, fin, eye;
    std::string fishId;
    std::string hatId;
    int level = 0;
    engine::Color shade = engine::Color::white();

    // Shows the fish of `id` (hidden when its asset is unknown). Returns whether it is shown.
    bool Show(const std::string& id, int growthLevel = 0);
    // The same wearing the hat `hat` (empty: none).
    bool ShowWithHat(const std::string& id, const std::string& hat, int growthLevel = 0);
    // Shows a look that has no asset of its own (a legendary form, for example).
    bool ShowLook(const FishAsset& asset, int growthLevel = 0);
    // Darkens the picture (white: the asset's own colours), e.g. for a locked fish.
    void SetShade(engine::Color shade);
    bool WantsUpdates() const override { return false; }

    // Builds a portrait filling `size` reference units under `parent`.
    static FishPortrait* Create(engine::Transform* parent, const std::string& name, engine::Vector2 pos,
                                engine::Vector2 size);

private:
    engine::Color bodyColor_ = engine::Color::white();
    engine::Color accent_ = engine::Color::black();
};
