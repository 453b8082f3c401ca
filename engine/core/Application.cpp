/*
 * Gives static access to the current runtime's play state, quitting and frame rate, plus the data
 * folder and a settable version string. The state queries and Quit first check that a runtime
 * exists; the frame-rate calls do not.
 */
#include "engine/core/Paths.h"
#include "engine/core/Runtime.h"

namespace engine {

namespace {
std::string gVersion = "1.0.0";
} // namespace

// ---------------- application ----------------

bool Application::isPlaying() { return Runtime::HasCurrent() && Runtime::Current().isPlaying(); }
bool Application::isQuitting() { return Runtime::HasCurrent() && Runtime::Current().isQuitting(); }
void Application::Quit() {
    if (Runtime::HasCurrent()) Runtime::Current().Quit();
}
void Application::SetTargetFrameRate(int fps) { Runtime::Current().targetFrameRate = fps; }
int Application::targetFrameRate() { return Runtime::Current().targetFrameRate; }
std::string Application::persistentDataPath() { return Paths::DataDir().string(); }
std::string Application::version() { return gVersion; }
void Application::SetVersion(const std::string& v) { gVersion = v; }
Event<>& Application::saveRequested() {
    // Built on the first call and shared by all later callers.
    static Event<> e;
    return e;
}

} // namespace engine
