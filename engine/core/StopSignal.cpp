/*
 * Keeps the first SIGTERM or SIGINT in a flag for polling and lets a second one end the process by
 * its default action.
 */
#include "engine/core/StopSignal.h"

#include <csignal>

namespace engine {
namespace {
volatile std::sig_atomic_t received = 0;

extern "C" void OnStopSignal(int signal) {
    if (received != 0) {
        // Asked twice: whatever holds the loop, the process ends now.
        std::signal(signal, SIG_DFL);
        // The signal is blocked while its own handler runs, so this takes effect on return.
        std::raise(signal);
        return;
    }
    received = signal;
}
} // namespace

void StopSignal::Install() {
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

int StopSignal::Received() { return received; }

const char* StopSignal::Name(int signal) {
    switch (signal) {
    case SIGTERM: return "SIGTERM";
    case SIGINT: return "SIGINT";
    default: return "a signal";
    }
}

} // namespace engine
