#pragma once
#include <string>

#include "engine/core/GameObject.h"

namespace engine::ui {
class Text;
class Image;
}

// The name tag over a fish: its name and its country flag, or a crown for the top ranks.
class FishName : public engine::Component {
public:
    engine::Ref<engine::ui::Text> txtName;
    engine::Ref<engine::ui::Image> imgFlag;
    engine::Ref<engine::GameObject> crown;

    void Init(const std::string& username, const std::string& countryCode);
    // Rank from 1; ranks past the crowned ones show the flag again.
    void SetCrown(int rank);
    void SetActive(bool isActive);
    // Shows or hides the text and the flag.
    void EnableContent(bool enabled);
    const std::string& UserName() const { return userName; }
    const std::string& CountryCode() const { return countryCode; }
    int Rank() const { return rank; }
    bool WantsUpdates() const override { return false; }

    // Builds the "playerName" template.
    static engine::GameObject* BuildTemplate(engine::Transform* parent);

private:
    std::string userName, countryCode;
    int rank = 0;
};
