#pragma once
#include "engine/core/Math.h"

class GUI_FishItem;
class GUI_BladeItem;

// The looks of the list-shop cells: a tall card for the grids, a wide row for the home screen's slot.
namespace ListShopTemplates {
struct Layout {
    engine::Vector2 size;
    engine::Vector2 picturePos, pictureSize;
    engine::Vector2 namePos, nameSize;
    int nameFont = 30;
    engine::Vector2 descriptionPos, descriptionSize; // zero size: no description line
    engine::Vector2 controlPos, controlSize;
};
Layout GridLayout();
Layout HomeLayout();
// Builds the parts of a fish (or legendary fish) cell on the cell's object.
void BuildFishCell(GUI_FishItem* cell, const Layout& layout);
// Builds the parts of a hat (or trail) cell on the cell's object.
void BuildBladeCell(GUI_BladeItem* cell, const Layout& layout);
} // namespace ListShopTemplates
