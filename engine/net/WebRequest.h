#pragma once
#include <functional>
#include <string>

namespace engine {

// Outcome of one web request, as the caller sees it on the main thread.
struct WebResult {
    bool success = false;
    bool connectionError = false; // no answer: refused, unresolved, timed out, bad address
    bool protocolError = false;   // an answer with an HTTP error status (400 and up)
    long statusCode = 0;          // 0 when no answer came
    std::string text;             // the reply body (also for error statuses)
    std::string error;            // empty on success

    bool isDone() const { return success || connectionError || protocolError; }
};

// Web GET on a worker thread; the answer is posted to the main thread (MainThread::Post).
class WebRequest {
public:
    using Callback = std::function<void(const WebResult&)>;

    // timeoutSeconds <= 0 means no overall limit. Only http and https addresses are fetched,
    // and redirects are followed only to http(s). While Reachability says NotReachable nothing
    // is sent: the request fails at once as a connection error.
    static void Get(const std::string& url, float timeoutSeconds, Callback callback);
    // The same request, performed on the calling thread.
    static WebResult GetNow(const std::string& url, float timeoutSeconds);

    // Requests started and not yet answered (answer posted counts as answered).
    static int InFlight();
    // Blocks until nothing is in flight or the wait expires; for tests and shutdown.
    static bool WaitIdle(float maxSeconds);
};

enum class NetworkReachability {
    NotReachable = 0,
    ReachableViaCarrierDataNetwork = 1,
    ReachableViaLocalAreaNetwork = 2
};

// Whether the machine looks connected. Never contacts the network: it checks the interfaces.
// REEFBITE_OFFLINE=1 or SetReachabilityOverride forces an answer for tests.
class Reachability {
public:
    static NetworkReachability Current();
    static void SetOverride(NetworkReachability value);
    static void ClearOverride();
};

} // namespace engine
