#pragma once

namespace engine {

// Stop requests from outside the game: SIGTERM and SIGINT. The handler only records the signal
// (all a handler may safely do); the frame loop reads it between frames and quits as a closed
// window does, so the stores save. A second signal while the first waits stops the process at once.
class StopSignal {
public:
    // Installs the handlers for SIGTERM and SIGINT. Call before the video system starts, which then
    // leaves them in place.
    static void Install();
    // The signal received since Install, or 0.
    static int Received();
    // The signal's usual name ("SIGTERM", "SIGINT"), for the log.
    static const char* Name(int signal);
};

} // namespace engine
