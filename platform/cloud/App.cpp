/*
 * Answers the dependency check and hands out the installation token, in both cases through a
 * callback posted to the main thread. The check replies with a scripted status after an optional
 * delay; the token is read from a file in the data folder and created when none of the right
 * length is there. The scripted settings are atomics, while the token file has its own mutex.
 */
#include "platform/cloud/App.h"

#include <atomic>
#include <fstream>
#include <mutex>
#include <random>

#include "engine/core/Debug.h"
#include "engine/core/MainThread.h"
#include "engine/core/Paths.h"

namespace platform::cloud {
namespace {
std::atomic<DependencyStatus> gStatus{DependencyStatus::Available};
std::atomic<int64_t> gLatencyMs{0};
std::mutex gTokenMutex;

std::string NewToken() {
    static const char digits[] = "0123456789abcdef";
    std::random_device rd;
    std::string token;
    // Produces exactly 64 hex characters; GetTokenAsync uses that length as its test of a stored
    // token, so the two must change together.
    for (int i = 0; i < 64; ++i) token += digits[rd() % 16];
    return token;
}
} // namespace

const char* ToString(DependencyStatus s) {
    switch (s) {
    case DependencyStatus::Available: return "Available";
    case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
    case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
    case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
    case DependencyStatus::UnavailablePermission: return "UnavailablePermission";
    case DependencyStatus::UnavailableUpdateRequired: return "UnavailableUpdateRequired";
    case DependencyStatus::UnavailableUpdating: return "UnavailableUpdating";
    case DependencyStatus::UnavailableOther: return "UnavailableOther";
    }
    // Reached only for a value outside the enumerators, such as a cast integer.
    return "UnavailableOther";
}

void App::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) {
    // Read at the time of the call, so a status scripted while the answer is pending affects later
    // checks only.
    DependencyStatus status = gStatus.load();
    // Only posts, so done runs on the main thread even when the delay ends on another one. An
    // empty done is allowed.
    auto answer = [status, done = std::move(done)] {
        engine::MainThread::Post([status, done] {
            if (done) done(status);
        });
    };
    // Without latency the answer goes straight to the main-thread queue (next frame), so a stepped
    // clock never outruns the timer thread's start.
    long latency = gLatencyMs.load();
    if (latency <= 0) answer();
    else detail::After(std::chrono::milliseconds(latency), std::move(answer));
}

void App::SetScriptedDependencyStatus(DependencyStatus status) { gStatus = status; }
void App::SetDependencyLatency(std::chrono::milliseconds latency) { gLatencyMs = latency.count(); }
void App::ResetForTests() {
    gStatus = DependencyStatus::Available;
    gLatencyMs = 0;
}

void Installations::GetTokenAsync(bool forceRefresh, std::function<void(TaskStatus, const std::string&)> done) {
    std::string token;
    TaskStatus status = TaskStatus::Completed;
    {
        // Covers reading, testing and replacing, so two calls that both find no token cannot each
        // create one: the second reads what the first stored.
        std::lock_guard lock(gTokenMutex);
        auto file = engine::Paths::DataDir() / "installation_token";
        // With forceRefresh the token stays empty, fails the length test below and is therefore
        // replaced.
        if (!forceRefresh) {
            std::ifstream in(file);
            std::getline(in, token);
        }
        // One test handles a missing file, an empty one and a cut-off line. Only the length is
        // checked, not the characters.
        if (token.size() != 64) {
            token = NewToken();
            std::ofstream out(file, std::ios::trunc);
            out << token << "\n";
            if (!out) {
                engine::Debug::LogError("[Cloud] cannot store the installation token in " + file.string());
                status = TaskStatus::Faulted;
                // Faulted goes out with an empty token, so a caller cannot mistake it for a usable
                // one.
                token.clear();
            }
        }
    }
    // Captures by value because the callback runs after this function has returned and its locals
    // are gone.
    engine::MainThread::Post([status, token, done = std::move(done)] {
        if (done) done(status, token);
    });
}

} // namespace platform::cloud
