#pragma once
#include <string>

#include "engine/core/GameObject.h"

namespace engine::ui {
class Text;
class Image;
}

// The name tag under a fish: its name and its country flag.
class FishName : public engine::Component {
public:
    engine::Ref<engine::ui::Text> NameText;
    engine::Ref<engine::ui::Image> FlagImage;

    void Init(const std::string& name, const std::string& country, bool isPlayer = false);
    // The match controller's ranking place, from 1.
    void SetCrown(int rank);
    // Enables or disables the text and the flag image; their objects stay active.
    void SetActive(bool isActive);
    const std::string& Country() const { return country; }
    int Rank() const { return rank; }
    bool WantsUpdates() const override { return false; }

    // Builds the "playerName" template.
    static engine::GameObject* BuildTemplate(engine::Transform* parent);

private:
    std::string country;
    int rank = 0;
};
