/*
 * Saves a frame as a PNG in two steps. LateUpdate takes up the request, hides the chosen objects
 * and holds back presentation; the end-of-frame hook set in Awake then saves the image, shows the
 * objects again and presents the frame. `capturing_` links the two, so the hook does nothing on
 * frames without a capture.
 */
#include "framework/Utils/TakingScreenShot.h"

#include <filesystem>
#include <regex>
#include <system_error>

#include "engine/core/Debug.h"
#include "engine/core/Paths.h"
#include "engine/core/Runtime.h"
#include "engine/device/Device.h"
#include "engine/render/Draw2D.h"
#include "engine/render/RenderSystem.h"

namespace fs = std::filesystem;

namespace Korvalkit::Utils {

void TakingScreenShot::Awake() {
    endOfFrameHook_ = engine::Runtime::Current().AddHook(engine::Phase::EndOfFrame, [this] { FinishCapture(); });
}

void TakingScreenShot::OnDestroy() {
    // The hook's lambda holds `this`, so it must not outlive the component. The runtime may
    // already be gone at shutdown.
    if (endOfFrameHook_ >= 0 && engine::Runtime::HasCurrent()) engine::Runtime::Current().RemoveHook(endOfFrameHook_);
    endOfFrameHook_ = -1;
    // A capture cut short still gives the hidden objects back.
    for (auto& go : hidden_)
        if (go) go->SetActive(true);
    hidden_.clear();
}

void TakingScreenShot::Start() {
    // The size is used for the file name; SavePNG receives only the path.
    captureWidth = engine::Screen::width();
    captureHeight = engine::Screen::height();
}

std::string TakingScreenShot::NameFor(int width, int height, int number) const {
    return folder + "/screen_" + std::to_string(width) + "x" + std::to_string(height) + "_" + std::to_string(number) +
           ".png";
}

std::string TakingScreenShot::uniqueFilename(int width, int height) {
    std::error_code ec;
    // A folder set beforehand skips both its creation and the count, so numbering starts from
    // `counter` as it stands.
    if (folder.empty()) {
        folder = (engine::Paths::DataDir() / "screenshots").string();
        fs::create_directories(folder, ec);
        if (ec) engine::Debug::LogError("[TakingScreenShot] cannot create " + folder + ": " + ec.message());
        // Start after the captures of this size already there; gaps are skipped below.
        const std::regex same("screen_" + std::to_string(width) + "x" + std::to_string(height) + "_[0-9]+\\.png");
        // With numbers 0, 1 and 3 on disk and `counter` at 0, the count gives 3; the loop below
        // finds 3 taken, so 4 is returned and `counter` becomes 5.
        for (const auto& entry : fs::directory_iterator(folder, ec))
            if (entry.is_regular_file(ec) && std::regex_match(entry.path().filename().string(), same)) ++counter;
    }
    // Never hand out a name in use: a capture would overwrite it.
    while (fs::exists(NameFor(width, height, counter), ec)) ++counter;
    return NameFor(width, height, counter++);
}

void TakingScreenShot::LateUpdate() {
    if (!captureScreenshot || capturing_) return;
    captureScreenshot = false;
    capturing_ = true;
    for (auto& go : hideGameObject) {
        // Objects already inactive are left out of `hidden_`, or the restore would switch them on.
        if (!go || !go->activeSelf()) continue;
        go->SetActive(false);
        hidden_.push_back(go);
    }
    // A presented frame cannot be read back, so this frame is shown only after it is saved.
    if (auto* render = engine::Runtime::Current().FindService<engine::RenderSystem>();
        render && render->presentEachFrame) {
        render->presentEachFrame = false;
        heldPresent_ = true;
    }
}

void TakingScreenShot::FinishCapture() {
    if (!capturing_) return;
    capturing_ = false;
    std::string path = uniqueFilename(captureWidth, captureHeight);
    // A failed save leaves `lastSaved_` at the earlier path, and the restore below runs either
    // way.
    if (engine::RenderDevice::SavePNG(path)) {
        lastSaved_ = path;
        engine::Debug::Log("[TakingScreenShot] saved " + path);
    }
    for (auto& go : hidden_)
        if (go) go->SetActive(true);
    hidden_.clear();
    // Set only if presenting was on in LateUpdate, so a renderer that had it off keeps it off. The
    // held frame has to be presented by hand here.
    if (heldPresent_) {
        if (auto* render = engine::Runtime::Current().FindService<engine::RenderSystem>())
            render->presentEachFrame = true;
        engine::RenderDevice::Present();
        heldPresent_ = false;
    }
}

} // namespace Korvalkit::Utils
