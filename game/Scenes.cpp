#include "game/Scenes.h"

#include <chrono>
#include <thread>

#include "engine/core/Debug.h"

namespace game {

void RegisterScenes(engine::Runtime& runtime) {
    runtime.RegisterScene("Initial", [] {});
}

int Run(engine::Runtime& runtime, const RunOptions& options) {
    if (runtime.sceneNames().empty()) {
        engine::Debug::LogError("[Game] no scene registered");
        return 1;
    }
    runtime.LoadSceneNow(runtime.sceneNames().front());
    using clock = std::chrono::steady_clock;
    auto last = clock::now();
    for (int frame = 0; options.frames < 0 || frame < options.frames; ++frame) {
        if (runtime.quitRequested()) break;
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
    if (!options.screenshot.empty()) engine::Debug::Log("[Game] screenshot needs the renderer; none written");
    runtime.Quit();
    return 0;
}

} // namespace game
