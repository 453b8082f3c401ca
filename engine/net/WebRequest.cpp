/*
 * Runs HTTP GET requests through libcurl, either blocking in GetNow or on worker threads through
 * Get. Get counts the request in inFlight and queues it in Pool; a worker calls GetNow, hands the
 * callback to MainThread::Post and then FinishOne lowers the count that WaitIdle watches. GetNow
 * asks Reachability first, so an override or the offline setting stops a request before any
 * transfer. At exit the pool raises gShuttingDown, which makes running transfers abort, and joins
 * its threads.
 */
#include "engine/net/WebRequest.h"

#include <curl/curl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/MainThread.h"
#include "engine/core/Runtime.h"

namespace engine {
namespace {

// The most Get requests that transfer at once; further ones wait in the queue in order.
constexpr int kWorkers = 4;
constexpr size_t kMaxBody = 64u * 1024u * 1024u; // a reply this large is a fault, not data

// Raised by ~Pool and polled by OnProgress during every transfer, including GetNow calls made
// outside the pool.
std::atomic<bool> gShuttingDown{false};

// libcurl's global state, released at exit so nothing it allocated is left behind. Made before the
// request pool, so it is released only after the pool has joined its threads.
struct CurlGlobal {
    CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
    ~CurlGlobal() { curl_global_cleanup(); }
};
void EnsureCurl() { static CurlGlobal curl; }

// Collects one transfer's reply; OnWrite and OnHeader receive it as their user pointer.
struct Body {
    std::string text;
    std::string statusLine;
};

size_t OnWrite(char* data, size_t size, size_t count, void* user) {
    auto* body = static_cast<Body*>(user);
    size_t n = size * count;
    // Returning fewer bytes than were offered makes curl fail the transfer, so GetNow reports a
    // connection error.
    if (body->text.size() + n > kMaxBody) return 0; // aborts the transfer
    body->text.append(data, n);
    return n;
}

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto* body = static_cast<Body*>(user);
    size_t n = size * count;
    // curl passes header data by length without a terminating zero, so the string is built from
    // the count.
    std::string line(data, n);
    if (line.rfind("HTTP/", 0) == 0) { // the last status line wins (redirects)
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
        body->statusLine = line;
    }
    return n;
}

// curl calls this regularly during a transfer, and a nonzero return aborts it.
int OnProgress(void*, curl_off_t, curl_off_t, curl_off_t, curl_off_t) { return gShuttingDown.load() ? 1 : 0; }

// Worker threads for requests; joined at exit, aborting transfers still running.
class Pool {
public:
    static Pool& Instance() {
        EnsureCurl();
        static Pool pool;
        return pool;
    }
    void Enqueue(std::function<void()> work) {
        {
            std::lock_guard lock(mutex_);
            // Threads start with the first request, under the lock so that two callers cannot both
            // start them.
            if (threads_.empty()) {
                for (int i = 0; i < kWorkers; ++i) threads_.emplace_back([this](std::stop_token st) { Run(st); });
            }
            queue_.push_back(std::move(work));
        }
        cv_.notify_one();
    }
    ~Pool() {
        // Must come before the join, or the destructor would wait for running transfers to end on
        // their own.
        gShuttingDown = true;
        for (auto& t : threads_) t.request_stop();
        cv_.notify_all();
        threads_.clear(); // joins
    }
    std::atomic<int> inFlight{0};
    std::mutex idleMutex;
    std::condition_variable idleCv;

private:
    void Run(std::stop_token st) {
        for (;;) {
            std::function<void()> work;
            {
                std::unique_lock lock(mutex_);
                // Wakes for new work or for a stop request.
                cv_.wait(lock, st, [this] { return !queue_.empty(); });
                // Tested before the queue is read, so work still waiting at shutdown is dropped
                // and its callback never runs.
                if (st.stop_requested()) return;
                work = std::move(queue_.front());
                queue_.pop_front();
            }
            // Runs with the mutex released, so other workers can take work and callers can enqueue
            // during a transfer.
            work();
        }
    }
    std::mutex mutex_;
    std::condition_variable_any cv_;
    std::deque<std::function<void()>> queue_;
    std::vector<std::jthread> threads_;
};

void FinishOne() {
    auto& pool = Pool::Instance();
    {
        // The count drops under the mutex WaitIdle holds while testing it. Otherwise the
        // notification could fall between that test and the wait, and be lost.
        std::lock_guard lock(pool.idleMutex);
        pool.inFlight--;
    }
    pool.idleCv.notify_all();
}

std::mutex gReachMutex;
std::optional<NetworkReachability> gReachOverride;

} // namespace

// Blocks the calling thread until the transfer ends. Exactly one of success, connectionError and
// protocolError is set on return.
WebResult WebRequest::GetNow(const std::string& url, float timeoutSeconds) {
    WebResult result;
    // Offline means nothing leaves the machine, so every caller takes its offline path.
    if (Reachability::Current() == NetworkReachability::NotReachable) {
        result.connectionError = true;
        result.error = "Network is not reachable";
        return result;
    }
    EnsureCurl();
    CURL* curl = curl_easy_init();
    if (!curl) {
        result.connectionError = true;
        result.error = "Cannot create the request";
        return result;
    }
    Body body;
    // curl writes here during the transfer, so the buffer must outlive the handle.
    char errbuf[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    // Both the first URL and redirects are limited to these schemes; another one, such as file,
    // ends as a connection error.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
    // Keeps curl from using signals for timeouts, which does not work well with several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errbuf);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnWrite);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &body);
    // Progress callbacks are off by default; without this OnProgress would not be called and
    // shutdown could not abort a transfer.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
    // Zero or a negative value sets no overall limit. 2.5 gives 2500 ms, while 0.0004 gives 0.4
    // ms, which the cast cuts to 0 and max lifts to 1.
    if (timeoutSeconds > 0) {
        // 0 ms means "no limit" to curl, so a sub-millisecond limit is rounded up, and huge ones capped.
        double ms = std::min(static_cast<double>(timeoutSeconds) * 1000.0, 24.0 * 3600.0 * 1000.0);
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, std::max(1L, static_cast<long>(ms)));
    }

    CURLcode code = curl_easy_perform(curl);
    long status = 0;
    // Must be read before the cleanup frees the handle; it stays 0 when no response arrived.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);

    result.statusCode = status;
    // Set before the error checks, so a failed result still carries whatever body was received,
    // such as the page sent with a 404.
    result.text = std::move(body.text);
    if (code != CURLE_OK) {
        result.connectionError = true;
        if (code == CURLE_OPERATION_TIMEDOUT) result.error = "Request timeout";
        else result.error = errbuf[0] ? errbuf : curl_easy_strerror(code);
        return result;
    }
    // Statuses below 400 count as success, including a 304 with no body.
    if (status >= 400) {
        result.protocolError = true;
        result.error = body.statusLine.empty() ? "HTTP/1.1 " + std::to_string(status) : body.statusLine;
        return result;
    }
    result.success = true;
    return result;
}

void WebRequest::Get(const std::string& url, float timeoutSeconds, Callback callback) {
    auto& pool = Pool::Instance();
    // Counted before queueing, so WaitIdle sees waiting requests too and a fast worker cannot
    // lower the count first.
    pool.inFlight++;
    pool.Enqueue([url, timeoutSeconds, cb = std::move(callback)]() mutable {
        WebResult result = GetNow(url, timeoutSeconds);
        if (!result.success) Debug::LogWarning("WebRequest: GET " + url + " failed: " + result.error);
        if (cb) {
            // Failed requests reach the callback as well, so it must check the result. Posting
            // comes before FinishOne, so once the count is 0 the callbacks have been posted,
            // though not necessarily run.
            MainThread::Post([cb = std::move(cb), result = std::move(result)] { cb(result); });
        }
        FinishOne();
    });
}

int WebRequest::InFlight() { return Pool::Instance().inFlight.load(); }

// Returns true at once when nothing is pending, and false if requests remain when the time is up.
bool WebRequest::WaitIdle(float maxSeconds) {
    auto& pool = Pool::Instance();
    std::unique_lock lock(pool.idleMutex);
    return pool.idleCv.wait_for(lock, std::chrono::duration<float>(maxSeconds),
                                [&] { return pool.inFlight.load() == 0; });
}

// The override wins, then the environment variable, which counts only when it is exactly "1", then
// the network interfaces. An interface that is up shows a local link, not that a given host
// answers.
NetworkReachability Reachability::Current() {
    {
        std::lock_guard lock(gReachMutex);
        if (gReachOverride) return *gReachOverride;
    }
    if (const char* off = std::getenv("REEFBITE_OFFLINE"); off && std::string(off) == "1") {
        return NetworkReachability::NotReachable;
    }
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return NetworkReachability::NotReachable;
    bool up = false;
    for (ifaddrs* it = list; it; it = it->ifa_next) {
        // ifa_addr can be null for an interface without an address, so it is tested before the
        // family is read.
        if (!it->ifa_addr || (it->ifa_flags & IFF_LOOPBACK) || !(it->ifa_flags & IFF_UP)) continue;
        int family = it->ifa_addr->sa_family;
        if (family == AF_INET || family == AF_INET6) {
            up = true;
            break;
        }
    }
    freeifaddrs(list);
    return up ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable;
}

int Application::internetReachability() { return static_cast<int>(Reachability::Current()); }

// Affects requests that start afterwards; a transfer already running has passed the check.
void Reachability::SetOverride(NetworkReachability value) {
    std::lock_guard lock(gReachMutex);
    gReachOverride = value;
}

void Reachability::ClearOverride() {
    std::lock_guard lock(gReachMutex);
    gReachOverride.reset();
}

} // namespace engine
