#pragma once
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace engine::ui {
class Text;
class Image;
} // namespace engine::ui

// The crowns of the top three, in rank order (entry 0 is rank 1).

class FishCrown : public engine::Component {
public:
    std::vector<engine::Ref<engine::GameObject>> crownList;
    // Shows exactly the crown of `rank` (none for a rank below 1 or past the list).
    void SetCrown(int rank);
    void ReturnToPool();
    bool WantsUpdates() const override { return false; }
};

// The name tag under a fish: its name with the country flag, or a crown for the top three.
class FishName : public engine::Component {
public:
    static constexpr int MaxNameLength = 15;
    engine::Ref<engine::ui::Text> NameText;
    engine::Ref<engine::ui::Image> FlagImage;
    engine::Ref<FishCrown> fishCrown;

    void Init(const std::string& name, const std::string& country, bool isPlayer = false);
    // The match controller's ranking place, from 1: above 3 the flag, else that rank's crown.
    void SetCrown(int rank);
    // Enables or disables the text and the flag image; their objects stay active.
    void SetActive(bool isActive);
    // Names are UTF-8: counted in code points and never cut inside one. Shorter than `length`:
    // unchanged; otherwise the first `length` - 2 code points and "...".
    static std::string GetMaxNameStr(const std::string& name, int length);
    const std::string& Country() const { return country; }
    int Rank() const { return rank; }
    bool WantsUpdates() const override { return false; }

    // Builds the "playerName" template.
    static engine::GameObject* BuildTemplate(engine::Transform* parent);

private:
    std::string country;
    int rank = 0;
};
