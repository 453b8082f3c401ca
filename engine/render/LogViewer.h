#pragma once
#include "engine/core/GameObject.h"

namespace engine {

// The in-game log viewer: while its object is active it draws the newest log lines over
// everything, newest at the bottom. Shown at start on request and from the developer panel.
class LogViewer : public Component {
public:
    int maxLines = 40;
    float fontSize = 14;

    void Show() { gameObject()->SetActive(true); }
    void Hide() { gameObject()->SetActive(false); }
    bool isShowing() const { return gameObject() && gameObject()->activeInHierarchy(); }

    void OnEnable() override;
    void OnDisable() override;

private:
    int overlay_ = 0;
};

} // namespace engine
