#pragma once
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"

namespace Korvalkit::Helper {

// A marquee for a text wider than its box: two copies one text width apart slide left one unit per
// frame and wrap around.
class MovingTextHelper : public engine::Component {
public:
    std::string songName;
    engine::Ref<engine::ui::Text> text1;
    engine::Ref<engine::ui::Text> text2;
    float textWidth = 0;
    engine::Vector2 v2Text1;
    engine::Vector2 v2Text2;
    float offSetBetween2Text = 50;
    bool bNeedScroll = false;
    bool bInitDone = false;

    // Shows the text in both copies and decides whether it needs to scroll.
    void SetSongNameAndInit(const std::string& text);
    void Update() override;
};

} // namespace Korvalkit::Helper
