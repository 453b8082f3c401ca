/*
 * Program entry: reads the command line, applies the data directory, random seed and display mode,
 * then builds the runtime, registers the scenes and hands over to the frame loop. Most arguments
 * travel through an options record, but the snake and minigame ones are written straight to
 * GameService statics. A bad command line ends with exit code 2 before any of that set-up;
 * otherwise the loop's result is the exit code.
 */
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Paths.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/StopSignal.h"
#include "game/ScriptedInput.h"
#include "game/Scenes.h"
#include "match/app/GameService.h"

namespace {
struct Options {
    bool headless = false;
    int frames = -1;
    std::string dataDir;
    std::string screenshot;
    // A negative value means no seed was given and the generator is left alone; 0 is a usable
    // seed.
    long seed = -1;
    std::vector<game::ScriptedInput> script;
};

bool ParseArgs(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the following argument and advances `i`, so the loop does not read it again as a
        // flag. The value may start with a dash, which is what lets "--frames -1" work.
        auto next = [&](std::string& out) {
            if (i + 1 >= argc) {
                std::cerr << "reefbite: " << a << " needs a value\n";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") o.headless = true;
        else if (a == "--frames") {
            if (!next(v)) return false;
            o.frames = std::atoi(v.c_str());
        } else if (a == "--data-dir") {
            if (!next(o.dataDir)) return false;
        } else if (a == "--screenshot") {
            if (!next(o.screenshot)) return false;
        } else if (a == "--seed") {
            if (!next(v)) return false;
            o.seed = std::atol(v.c_str());
        } else if (a == "--tap" || a == "--key" || a == "--type" || a == "--drag") {
            if (!next(v)) return false;
            game::ScriptedInput input;
            std::string error;
            if (!game::ParseScriptedInput(a, v, input, error)) {
                std::cerr << "reefbite: " << error << "\n";
                return false;
            }
            o.script.push_back(input);
        } else if (a == "--snake") {
            GameService::PlaySnake = true;
        } else if (a == "--minigame") {
            // Where start-up would show home, the level opens as the reward popup's play button does.
            if (!next(GameService::StartMiniGame)) return false;
        } else if (a == "--help" || a == "-h") {
            std::cout
                << "usage: reefbite [--headless] [--frames N] [--data-dir DIR] [--seed N] [--screenshot PATH] "
                   "[--snake]\n"
                   "                [--tap NAME@FRAME | --tap X,Y@FRAME] [--key escape@FRAME] [--type TEXT@FRAME]\n"
                   "                [--drag FROM>TO@FRAME (names or X,Y)]\n"
                   "                [--minigame minigame7_level2]\n";
            // Leaves from inside the parser, so asking for help never touches the engine.
            std::exit(0);
        } else {
            std::cerr << "reefbite: unknown argument " << a << "\n";
            return false;
        }
    }
    return true;
}
} // namespace

int main(int argc, char** argv) {
    Options opt;
    if (!ParseArgs(argc, argv, opt)) return 2;
    if (!opt.dataDir.empty()) engine::Paths::SetDataDir(opt.dataDir);
    if (opt.seed >= 0) engine::Random::InitState(static_cast<uint32_t>(opt.seed));

    bool hasDisplay = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
    // Either display variable is enough for a window; with neither, headless is forced and written
    // back so the run options below carry it. The audio driver is set without overwriting, so a
    // value already in the environment wins.
    if (opt.headless || !hasDisplay) {
        opt.headless = true;
        std::cout << "reefbite: running headless (no window)" << std::endl;
        // Without a window there is nobody to hear it either: keep the sound device closed.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }

    // SIGTERM and SIGINT stop the game as closing its window does: the record is saved first.
    engine::StopSignal::Install();
    engine::Runtime runtime;
    game::RegisterScenes(runtime);
    // Filled by position, so the order must match the fields of RunOptions: headless, frames,
    // screenshot, script.
    game::RunOptions run{opt.headless, opt.frames, opt.screenshot, opt.script};
    return game::Run(runtime, run);
}
