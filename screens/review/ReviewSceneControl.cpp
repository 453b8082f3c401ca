/*
 * Rebuilds a row of fish bodies for the selected asset and dresses them in the selected hat. Fish
 * destroys the old bodies, creates one per anchor and then reapplies the current hat through
 * PutOnHat, while Hat changes only the hat on the bodies already there. Both end in LogStep, which
 * reports the shown ids.
 */
#include "screens/review/ReviewSceneControl.h"

#include "data/config/FishAssetsConfig.h"
#include "engine/core/Debug.h"
#include "match/fish/view/FishBody.h"

using namespace engine;

namespace {
// Meant for single steps: index 5 of 5 becomes 0 and -1 becomes 4, but 7 also becomes 0, not 2.
// With a count of 0 the result is 0 or -1, which the range check in Fish rejects.
int Wrap(int index, int count) {
    if (index < 0) return count - 1;
    if (index >= count) return 0;
    return index;
}
} // namespace

void ReviewSceneControl::Fish(int index) {
    int count = FishAssetsConfig ? static_cast<int>(FishAssetsConfig->FishAssets.size()) : 0;
    index = Wrap(index, count);
    curIndex = index;
    // Gone at once: a second step in the same frame must not find the old bodies still there.
    for (auto& body : fishs)
        if (body) DestroyImmediate(body->gameObject());
    fishs.clear();
    if (index < 0 || index >= count) {
        Debug::LogError("Invalid fish index: " + std::to_string(index));
        return;
    }
    const FishAsset& asset = FishAssetsConfig->FishAssets[static_cast<size_t>(index)];
    for (size_t i = 0; i < fishPosition.size(); ++i) {
        Transform* anchor = fishPosition[i].get();
        // A skipped anchor does not shift the others, since the level comes from the anchor's
        // index and not from the number of bodies made.
        if (!anchor) continue;
        GameObject* copy = HasTemplate(asset.Body) ? Instantiate(asset.Body, anchor) : nullptr;
        FishBody* body = copy ? copy->GetComponent<FishBody>() : nullptr;
        if (!body) {
            Debug::LogError("[Review] fish " + asset.Id + " has no body template '" + asset.Body + "'");
            if (copy) DestroyImmediate(copy);
            continue;
        }
        copy->transform()->SetLocalScale({0.5f, 0.5f, 1});
        copy->transform()->SetLocalPosition({0, 0, 0});
        copy->transform()->SetLocalEulerZ(0);
        body->SetLevel(static_cast<int>(i));
        // Back to stored level 0 with the level's look kept: every body wears the level-0 hat.
        body->Init();
        fishs.emplace_back(body);
    }
    // The new bodies have not been given the chosen hat yet. The result is ignored because the
    // fish step is logged either way.
    PutOnHat(curHatIndex);
    LogStep();
}

void ReviewSceneControl::Hat(int index) {
    if (PutOnHat(index)) LogStep();
}

bool ReviewSceneControl::PutOnHat(int index) {
    int count = FishAssetsConfig ? static_cast<int>(FishAssetsConfig->HatAssets.size()) : 0;
    // Returning before curHatIndex changes keeps the earlier choice when no hat can be put on.
    if (!showHat || fishs.empty() || count == 0) return false;
    curHatIndex = Wrap(index, count);
    const HatAsset& hat = FishAssetsConfig->HatAssets[static_cast<size_t>(curHatIndex)];
    hatId_ = hat.Id;
    for (auto& body : fishs)
        if (body) body->InitHat(&hat);
    return true;
}

void ReviewSceneControl::LogStep() {
    std::string fishId =
        FishAssetsConfig && curIndex >= 0 && curIndex < static_cast<int>(FishAssetsConfig->FishAssets.size())
            ? FishAssetsConfig->FishAssets[static_cast<size_t>(curIndex)].Id
            : "";
    std::string hat = showHat ? hatId_ : "";
    Debug::Log("[Review] fish " + fishId + " hat " + hat);
    if (caption) caption->SetText(fishId + (hat.empty() ? "" : "  +  " + hat));
}
