#include "game/Scenes.h"

#include <chrono>
#include <thread>

#include "engine/core/Debug.h"
#include "engine/input/Input.h"
#include "engine/render/Draw2D.h"
#include "engine/render/RenderSystem.h"

namespace game {

void RegisterScenes(engine::Runtime& runtime) {
    runtime.RegisterScene("Initial", [] {});
}

int Run(engine::Runtime& runtime, const RunOptions& options) {
    if (runtime.sceneNames().empty()) {
        engine::Debug::LogError("[Game] no scene registered");
        return 1;
    }
    engine::RenderDevice::Options ro;
    ro.headless = options.headless;
    if (!engine::RenderDevice::Init(ro)) engine::Debug::LogWarning("[Game] no renderer; running without drawing");
    auto& render = runtime.Service<engine::RenderSystem>();
    engine::Input::Install();
    runtime.LoadSceneNow(runtime.sceneNames().front());
    using clock = std::chrono::steady_clock;
    auto last = clock::now();
    for (int frame = 0; options.frames < 0 || frame < options.frames; ++frame) {
        if (runtime.quitRequested()) break;
        // a presented back buffer is undefined: hold the last frame until it is saved
        bool lastFrame = frame == options.frames - 1;
        if (!options.screenshot.empty() && lastFrame) render.presentEachFrame = false;
        // headless frames are only drawn when their picture is wanted, so long runs stay fast
        if (options.headless) render.drawEnabled = !options.screenshot.empty() && lastFrame;
        if (options.headless) {
            runtime.Step(1.f / 60.f);
            continue;
        }
        auto now = clock::now();
        float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        runtime.Step(dt);
        int fps = runtime.targetFrameRate > 0 ? runtime.targetFrameRate : 60;
        std::this_thread::sleep_until(now + std::chrono::microseconds(1000000 / fps));
    }
    int rc = 0;
    if (!options.screenshot.empty()) {
        if (engine::RenderDevice::SavePNG(options.screenshot))
            engine::Debug::Log("[Game] screenshot written: " + options.screenshot);
        else
            rc = 1;
        engine::RenderDevice::Present();
    }
    runtime.Quit();
    engine::RenderDevice::Shutdown();
    return rc;
}

} // namespace game
