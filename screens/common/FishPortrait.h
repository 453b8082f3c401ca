#pragma once
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"

class FishAsset;

// A flat picture of a fish in its asset's colours, for screens: the silhouette, a fin in the
// accent colour and an eye; a higher growth level draws it larger. It stands in wherever a
// screen shows a fish and no fish view is built for it.
class FishPortrait : public engine::Component {
public:
    engine::Ref<engine::ui::Image> body, fin, eye;
    std::string fishId;
    int level = 0;
    engine::Color shade = engine::Color::white();

    // Shows the fish of `id` (hidden when its asset is unknown). Returns whether it is shown.
    bool Show(const std::string& id, int growthLevel = 0);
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
