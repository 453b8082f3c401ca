#pragma once
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace Korvalkit::Utils {

// Saves the frame as a numbered PNG under the data folder's "screenshots" when asked. The objects
// in `hideGameObject` are hidden for the captured frame and shown again after it.
class TakingScreenShot : public engine::Component {
public:
    enum class Format { PNG = 0 };

    int captureWidth = 1920;
    int captureHeight = 1080;
    std::vector<engine::Ref<engine::GameObject>> hideGameObject;
    Format format = Format::PNG;
    std::string folder;
    engine::Rect rect;
    int counter = 0;
    bool captureScreenshot = false;
    bool captureVideo = false;

    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

    // Asks for a capture at the end of this frame (or the next, when the frame is past LateUpdate).
    void CaptureScreenshot() { captureScreenshot = true; }
    // The first name "screen_<w>x<h>_<n>.png" in `folder` that no file uses yet, from `counter` up.
    std::string uniqueFilename(int width, int height);
    // The file the last capture wrote (empty when none succeeded).
    const std::string& lastSaved() const { return lastSaved_; }

private:
    void FinishCapture();
    std::string NameFor(int width, int height, int number) const;

    int endOfFrameHook_ = -1;
    bool capturing_ = false;
    bool heldPresent_ = false;
    std::vector<engine::Ref<engine::GameObject>> hidden_;
    std::string lastSaved_;
};

} // namespace Korvalkit::Utils
