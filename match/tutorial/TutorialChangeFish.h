#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"

class FishRenderTexture;

// After a tutorial match, offers a fish the player has not played yet (nothing opens it today).
class TutorialChangeFish : public engine::Component {
public:
    using Callback = std::function<void(bool isContinue, const std::string& fishId)>;

    engine::Ref<FishRenderTexture> fishRenderer;
    engine::Ref<engine::ui::Text> messageText;
    std::vector<engine::Ref<engine::GameObject>> btnChoses; // previous and next

    // The list is built on the first call; an empty one answers (false, "") at once.
    void Show(bool isDead, Callback callback);
    void SetRenderFish(int index);
    void OnPrevClicked();
    void OnNextClicked();
    void OnContinueClicked();
    void OnHomeClicked();
    const std::vector<std::string>& FishList() const { return fishList; }
    int Selected() const { return fishIndexSelected; }

    // The panel, inactive, under `parent`.
    static TutorialChangeFish* Build(engine::Transform* parent);

private:
    void Step(int by);
    void Answer(bool isContinue, const std::string& fishId);
    Callback onCallbackAction;
    std::vector<std::string> fishList;
    bool listBuilt = false;
    int fishIndexSelected = 0;
};
