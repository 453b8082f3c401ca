#pragma once
#include "engine/ui/Widgets.h"
#include "framework/GUI/GUIBase.h"
#include "framework/GUI/GUIHandlerBase.h"

namespace Korvalkit::GUI {

// The home pair at its id: slots for the scene to fill, no behaviour of its own.
class HomeScreen : public GUIBase {
public:
    engine::Ref<engine::GameObject> notifyShop, notifyProgression;
    engine::Ref<engine::GameObject> fishPreview;
    engine::Ref<engine::Component> nameInput;
    engine::Ref<engine::GameObject> shopCellFish, shopCellHat;
};

class HomeHandler : public GUIHandlerBase {};

} // namespace Korvalkit::GUI
