#pragma once
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"

class FishAssetsConfig;
class FishBody;
class FishDataConfig;

// Drives the art-review scene: one fish asset at every growth level side by side (anchor i shows
// level i), optionally wearing one hat, stepped through with buttons.
class ReviewSceneControl : public engine::Component {
public:
    ::FishDataConfig* FishDataConfig = nullptr; // not read
    ::FishAssetsConfig* FishAssetsConfig = nullptr;
    bool showHat = true;
    std::vector<engine::Ref<engine::Transform>> fishPosition;
    int curIndex = 0;
    int curHatIndex = 0;
    std::vector<engine::Ref<FishBody>> fishs;
    engine::Ref<engine::ui::Text> caption; // the shown asset ids

    void Start() override { Fish(curIndex); }
    // Shows fish asset `index` (wrapped) at every anchor.
    void Fish(int index);
    // Puts hat asset `index` (wrapped) on every shown body.
    void Hat(int index);
    void NextFish() { Fish(curIndex + 1); }
    void PreFish() { Fish(curIndex - 1); }
    void NextHat() { Hat(curHatIndex + 1); }
    void PreHat() { Hat(curHatIndex - 1); }

private:
    bool PutOnHat(int index);
    void LogStep();
    std::string hatId_;
};
