#pragma once
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"

class FishPortrait;

// A reward as every screen shows it: a picture and a name drawn from the reward's own record (the
// fish's body, the hat or trail as the match wears it, the ocean's cover, the mini-game level),
// the same in the progression panel, the reward popups, the seven-day rows and the battle pass.
// A reward the game does not know shows the placeholder, a grey disc with a question mark.
class RewardPicture : public engine::Component {
public:
    // Picture name of a reward nobody can draw.
    static inline const std::string Placeholder = "placeholder";

    struct Look {
        std::string kind;    // "fish", "hat", "trail", "ocean", "minigame", "coin", "fishbone", ...
        std::string picture; // what is drawn: the record's picture, or Placeholder
        std::string name;    // localized name of the reward, empty when it has none of its own
    };
    // Resolves a reward by its type word and id. Type words are those of the progression track
    // ("Fish", "Hat", "Trail", "Ocean", "MiniGame", "Coin"), the battle pass ("Gold", "Energy",
    // "NoAds", "X2Coin", "X2Fish", "Mystery", "RandomFish") and the reward lists and lucky draw
    // ("coin", "fish": the lower-case "fish" is fish bones, the match's heads, not a shop fish).
    // Unknown types, and fish, hats, trails and mini-game levels that no record holds, resolve to
    // Placeholder.
    static Look Resolve(const std::string& type, const std::string& id);
    // Shows the reward; returns whether it has a picture of its own (not the placeholder).
    bool Show(const std::string& type, const std::string& id);
    const Look& shown() const { return shown_; }
    bool WantsUpdates() const override { return false; }

    // Builds a picture filling `size` reference units under `parent`.
    static RewardPicture* Create(engine::Transform* parent, const std::string& name, engine::Vector2 pos,
                                 engine::Vector2 size);

private:
    void Clear();
    engine::Ref<engine::GameObject> art_;
    Look shown_;
};
