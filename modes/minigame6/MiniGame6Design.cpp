/*
 * Lets a level be laid out by hand and saved into the level configuration. A changed node hands
 * itself to the design root above it, which gives it a sprite and a value label. Collecting walks
 * the direct children of the collector's object and turns each design among them into one node
 * record of the chosen level.
 */
#include "modes/minigame6/MiniGame6Design.h"

#include "engine/core/Debug.h"
#include "engine/core/Json.h"

using namespace engine;

namespace MiniGame {

void FishNodeDesign::OnValidate() {
    Transform* up = transform()->parent();
    if (auto* root = up ? up->gameObject()->GetComponent<MiniGame6DesignRoot>() : nullptr) root->ValidateChild(this);
}

// A negative type turns into a huge size_t, so the one check covers both ends; types outside the
// three slots are ignored.
void MiniGame6DesignRoot::SetTypeSprite(MiniGameLeveConfig::FishNodeData::Type type, std::shared_ptr<Sprite> sprite) {
    const auto i = static_cast<size_t>(type);
    if (i < types.size()) types[i] = std::move(sprite);
}

void MiniGame6DesignRoot::ValidateChild(FishNodeDesign* design) {
    if (!design) return;
    if (!design->view) design->view = design->gameObject()->AddComponent<SpriteRenderer>();
    if (!design->text) {
        GameObject* point = GameObject::Create("point", design->transform());
        point->transform()->SetLocalPosition({0, 0, 0});
        point->transform()->SetLocalScale({0.5f, 0.5f, 1});
        design->text = point->AddComponent<TextMesh>();
        design->text->anchor = TextAnchor::MiddleCenter;
        design->text->alignment = TextAlignment::Center;
    }
    const auto i = static_cast<size_t>(design->nodeData.type);
    design->view->sprite = i < types.size() ? types[i] : nullptr;
    design->text->text = std::to_string(design->nodeData.value);
}

bool MiniGameDataCollector::Collect() {
    if (!leveConfig || index < 0 || index >= static_cast<int>(leveConfig->miniGame6LevelConfigs.size())) {
        Debug::LogError("[MiniGame6] no level " + std::to_string(index) + " to collect into");
        return false;
    }
    // A copy through its JSON text, so nothing of the old record is shared.
    MiniGameLeveConfig::MiniGame6LevelConfig level;
    json::ReadInto(json::ToJson(leveConfig->miniGame6LevelConfigs[static_cast<size_t>(index)]), level);
    if (startPoint) level.playerStartPosition = startPoint->position();
    if (bossPoint) level.bossPosition = bossPoint->position();
    level.nodes.clear();
    int counter = 1;
    for (Transform* child : transform()->children()) {
        auto* design = child->gameObject()->GetComponent<FishNodeDesign>();
        if (!design) continue;
        // Ids are handed out on first need, from 2 up. Say A needs B and both are at -1: A gets 2,
        // B gets 3 at once so that A's record can name it, and B keeps 3 when the loop reaches it.
        if (design->id <= 0) design->id = ++counter;
        FishNodeDesign* first = design->needEatFirst;
        if (first && first->id <= 0) first->id = ++counter;
        MiniGameLeveConfig::MiniGame6NodeData record;
        record.position = child->position();
        record.rotation = {0, 0, child->eulerZ()};
        record.localScale = child->localScale();
        // Copied before the two id fields below are set, or the copy would overwrite them.
        record.data = design->nodeData;
        record.index = design->index;
        record.data.needEatFirst = first ? first->id : -1;
        record.data.generateId = design->id;
        level.nodes.push_back(record);
    }
    leveConfig->miniGame6LevelConfigs[static_cast<size_t>(index)] = level;
    return true;
}

} // namespace MiniGame
