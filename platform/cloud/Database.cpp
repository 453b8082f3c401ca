/*
 * Keeps a tree of values in a SQLite file and serves it asynchronously. References and queries
 * turn calls into operations or listeners for one DatabaseCore, whose thread does the SQLite work
 * between Open and Stop and posts answers to the main thread. Each write raises a sequence number
 * and the versions of the paths it touches; transactions compare versions to detect conflicts, and
 * listeners use them to notice changes, including those of other processes on the same file. Open
 * must precede Start, and Stop joins the thread before closing the file.
 */
#include "platform/cloud/Database.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <unordered_map>

#include <sqlite3.h>

#include "engine/core/Debug.h"
#include "engine/core/Json.h"
#include "engine/core/MainThread.h"
#include "engine/core/Paths.h"

namespace platform::cloud {
namespace {

// Counts runs of the transaction function, the first run on a guessed or cached input included.
constexpr int kMaxTransactionAttempts = 25;
// ValidKey refuses the dot, so ordinary stored data can never collide with this path; only
// GetReference produces a valid reference to it.
constexpr const char* kConnectedPath = ".info/connected";

// Empty segments vanish, so leading, trailing and doubled slashes do not matter: "/a//b/" gives a
// and b, and "" gives no parts.
std::vector<std::string> Split(const std::string& path) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        if (end > start) parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// A slash needs no test because Split has already cut at it. The unsigned cast lets bytes of
// multi-byte UTF-8 characters through, which would otherwise compare as negative and count as
// control characters.
bool ValidKey(const std::string& key) {
    if (key.empty()) return false;
    for (char c : key)
        if (c == '.' || c == '#' || c == '$' || c == '[' || c == ']' || static_cast<unsigned char>(c) < 0x20)
            return false;
    return true;
}

// Joins and checks a path; false when a segment is not a valid key.
bool NormalizePath(const std::string& base, const std::string& rel, std::string& out) {
    // Takes base as already normalized and checks only rel: base "a" with "/b//c" gives "a/b/c".
    // On failure out is left untouched.
    std::string joined = base;
    for (const auto& seg : Split(rel)) {
        if (!ValidKey(seg)) return false;
        joined = joined.empty() ? seg : joined + "/" + seg;
    }
    out = joined;
    return true;
}

std::string LastSegment(const std::string& path) {
    auto pos = path.rfind('/');
    return pos == std::string::npos ? path : path.substr(pos + 1);
}

// Lists the nodes above a path, root first and the path itself excluded: "a/b/c" gives "", "a" and
// "a/b". The root has none. Versions and leaf removal both rely on this list.
std::vector<std::string> Ancestors(const std::string& path) {
    std::vector<std::string> out;
    if (path.empty()) return out;
    out.push_back("");
    size_t pos = 0;
    while ((pos = path.find('/', pos)) != std::string::npos) {
        out.push_back(path.substr(0, pos));
        ++pos;
    }
    return out;
}

// Returns a pointer into v, valid only while v lives unchanged, or null when a step is missing. No
// parts means v itself; only maps are walked, not lists.
const Value* Descend(const Value& v, const std::vector<std::string>& parts) {
    const Value* cur = &v;
    for (const auto& p : parts) {
        if (!cur->IsMap()) return nullptr;
        auto it = cur->AsMap().find(p);
        if (it == cur->AsMap().end()) return nullptr;
        cur = &it->second;
    }
    return cur;
}

std::string DefaultMessage(DatabaseErrorCode code) {
    switch (code) {
    case DatabaseErrorCode::PermissionDenied: return "permission denied";
    case DatabaseErrorCode::NetworkError: return "the operation was aborted by a network error";
    case DatabaseErrorCode::Disconnected: return "the operation was aborted: disconnected";
    case DatabaseErrorCode::MaxRetries: return "the transaction was retried too many times";
    case DatabaseErrorCode::WriteCanceled: return "the write was canceled";
    case DatabaseErrorCode::UserCodeException: return "the transaction function threw";
    default: return "the operation failed";
    }
}

// A function-local static exists from its first use on, so the path can be set even during the
// start-up of other static objects.
std::filesystem::path& DefaultPathSetting() {
    static std::filesystem::path path;
    return path;
}

} // namespace

// ---------------------------------------------------------------- snapshots

DataSnapshot::DataSnapshot(std::string key, Value stored, std::optional<std::vector<std::string>> order)
    : key_(std::move(key)), stored_(std::move(stored)), order_(std::move(order)) {}

std::vector<DataSnapshot> DataSnapshot::Children() const {
    std::vector<DataSnapshot> out;
    if (!stored_.IsMap()) return out;
    const auto& m = stored_.AsMap();
    // A query's order is kept apart from the map, which sorts by key itself. The child snapshots
    // carry no order of their own.
    if (order_) {
        for (const auto& k : *order_) {
            auto it = m.find(k);
            if (it != m.end()) out.emplace_back(k, it->second);
        }
    } else {
        for (const auto& [k, v] : m) out.emplace_back(k, v);
    }
    return out;
}

size_t DataSnapshot::ChildrenCount() const { return stored_.IsMap() ? stored_.AsMap().size() : 0; }

// A missing path is not an error: the result has the last segment as key and a null value, so
// Child("a/b") is named "b" either way.
DataSnapshot DataSnapshot::Child(const std::string& path) const {
    auto parts = Split(path);
    if (parts.empty()) return *this;
    const Value* v = Descend(stored_, parts);
    return DataSnapshot(parts.back(), v ? *v : Value());
}

size_t MutableData::ChildrenCount() const {
    if (value_.IsMap()) return value_.AsMap().size();
    if (value_.IsList()) {
        size_t n = 0;
        // Null entries are gaps in a list, not children: [null, x, null, y] counts 2.
        for (const auto& v : value_.AsList()) n += v.IsNull() ? 0 : 1;
        return n;
    }
    return 0;
}

// ---------------------------------------------------------------- the core

namespace detail {

// Shared by the handle table, the listener and callbacks already posted, so a callback can outlive
// its listener and still look up active.
struct ListenerState {
    ValueChangedHandler handler;
    std::atomic<bool> active{true};
};

// Built by the caller, then moved to the database thread by AddListener; from there on only that
// thread touches it, apart from the shared state.
struct Listener {
    ListenerHandle id = 0;
    std::string path;
    std::optional<std::string> orderByChild;
    int limitToLast = 0;
    bool connectedInfo = false;
    std::shared_ptr<ListenerState> state;
    // Tells "nothing sent yet" from "null was sent", which lastResult cannot, so a listener on an
    // empty node still gets its first event.
    bool delivered = false;
    int64_t lastVersion = -1;
    Value lastResult;
};

// One record for all three kinds: kind decides which fields count, and only the matching one of
// the three callbacks is filled.
struct Op {
    enum class Kind { Set, Get, Transaction } kind = Kind::Set;
    std::string path;
    Value value;
    std::optional<std::string> orderByChild;
    int limitToLast = 0;
    TransactionFunction fn;
    std::function<void(TaskStatus, const DatabaseError&)> setDone;
    std::function<void(TaskStatus, const DatabaseError&, const DataSnapshot&)> getDone;
    std::function<void(const TransactionOutcome&)> txnDone;
    int attempts = 0;
    bool errorChecked = false;
};

namespace fs = std::filesystem;

class DatabaseCore {
public:
    explicit DatabaseCore(std::filesystem::path file) : file_(std::move(file)) {}

    bool Open() {
        std::error_code ec;
        if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
        int code = SQLITE_OK;
        if (TryOpen(code)) return true;
        // Only a file that is no database, or a damaged one, is moved aside. Other failures, such
        // as a lock or missing rights, leave it where it is, since its data may be fine.
        if (code != SQLITE_NOTADB && code != SQLITE_CORRUPT) return false;
        // TryOpen leaves the handle open when only the preparation failed, and it has to be closed
        // before the file is renamed.
        if (db_) sqlite3_close(db_);
        db_ = nullptr;
        // Not a database (or a torn one): move it aside, never overwrite it, so the board works again.
        fs::path aside = file_;
        aside += ".unreadable-" + std::to_string(std::chrono::system_clock::now().time_since_epoch().count());
        // The log and shared-memory files belong to the database and SQLite finds them by name, so
        // they move with it, keeping their suffixes; a leftover -wal must not sit beside the fresh
        // file.
        for (const char* suffix : {"", "-wal", "-shm"}) {
            fs::path from = file_, to = aside;
            from += suffix;
            to += suffix;
            std::error_code mv;
            if (fs::exists(from, mv)) fs::rename(from, to, mv);
        }
        engine::Debug::LogWarning("[Cloud] database " + file_.string() + " is unreadable; moved to " + aside.string() +
                                  " and started a fresh one");
        return TryOpen(code);
    }

    // Opens and prepares the file; `code` gets SQLite's error code when that fails.
    bool TryOpen(int& code) {
        code = SQLITE_OK;
        // NOMUTEX leaves out SQLite's own locking of the connection. That holds because only one
        // thread uses it at a time: the opener, then the database thread, then Stop after the
        // join.
        if (sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK) {
            // A failed open usually still yields a handle, which carries the error and must be
            // closed; it is null only when SQLite could not allocate it.
            code = db_ ? sqlite3_errcode(db_) : SQLITE_CANTOPEN;
            engine::Debug::LogError("[Cloud] cannot open database " + file_.string() + ": " +
                                    (db_ ? sqlite3_errmsg(db_) : "?"));
            if (db_) sqlite3_close(db_);
            db_ = nullptr;
            return false;
        }
        // Waits up to 5 seconds for another connection's lock before a statement reports busy.
        sqlite3_busy_timeout(db_, 5000);
        // Write-ahead logging lets other connections read while one writes. The result is not
        // tested, as the transaction below decides whether the file is usable.
        Exec("PRAGMA journal_mode=WAL");
        Exec("PRAGMA synchronous=NORMAL");
        // IMMEDIATE takes the write lock at once, so two processes starting together prepare the
        // file one after the other. The chain stops at the first failure, and INSERT OR IGNORE
        // keeps the counter of an existing file.
        bool ok = Exec("BEGIN IMMEDIATE") &&
                  Exec("CREATE TABLE IF NOT EXISTS nodes(path TEXT PRIMARY KEY, kind INTEGER NOT NULL, v)") &&
                  Exec(
                      "CREATE TABLE IF NOT EXISTS versions(path TEXT PRIMARY KEY, tree INTEGER NOT NULL DEFAULT 0, "
                      "setv INTEGER NOT NULL DEFAULT 0)") &&
                  Exec("CREATE TABLE IF NOT EXISTS meta(id INTEGER PRIMARY KEY CHECK(id = 1), seq INTEGER NOT NULL)") &&
                  Exec("INSERT OR IGNORE INTO meta(id, seq) VALUES(1, 0)") && Exec("COMMIT");
        if (!ok) {
            // Code and message are taken before ROLLBACK, because the next SQLite call replaces
            // them.
            code = sqlite3_errcode(db_);
            std::string why = sqlite3_errmsg(db_);
            Exec("ROLLBACK");
            engine::Debug::LogError("[Cloud] cannot prepare database " + file_.string() + ": " + why);
        }
        return ok;
    }

    void Start() {
        thread_ = std::thread([this] { Run(); });
    }

    void Stop() {
        {
            std::lock_guard lock(mutex_);
            // Makes a second call harmless: Database stops the core explicitly and the core's
            // destructor calls Stop again.
            if (stop_) return;
            stop_ = true;
        }
        cv_.notify_all();
        // The join comes before the leftover queue is taken, so the database thread cannot still
        // be answering an operation that is cancelled here, and the handle is closed with nobody
        // using it.
        if (thread_.joinable()) thread_.join();
        std::deque<std::shared_ptr<Op>> left;
        {
            std::lock_guard lock(mutex_);
            left.swap(ops_);
        }
        for (auto& op : left) CancelOp(op);
        if (db_) sqlite3_close(db_);
        db_ = nullptr;
    }

    ~DatabaseCore() { Stop(); }

    // ---- called from the main thread (or any thread)
    void Enqueue(std::shared_ptr<Op> op) {
        {
            std::lock_guard lock(mutex_);
            // op doubles as a marker: it is null once queued, so a non-null op after the block
            // means the core has stopped. It is then cancelled outside the lock, and the caller
            // still gets an answer.
            if (!stop_) {
                ops_.push_back(std::move(op));
                op = nullptr;
            }
        }
        if (op) CancelOp(op);
        cv_.notify_all();
    }

    // Hands work to the database thread, where it runs in order of arrival and also while offline.
    // After Stop the task is dropped.
    void Control(std::function<void()> task) {
        {
            std::lock_guard lock(mutex_);
            if (stop_) return;
            control_.push_back(std::move(task));
        }
        cv_.notify_all();
    }

    ListenerHandle AddListener(Listener l, ValueChangedHandler handler) {
        l.id = nextId_++;
        l.state = std::make_shared<ListenerState>();
        l.state->handler = std::move(handler);
        {
            std::lock_guard lock(mutex_);
            // Registered before the database thread knows the listener, so the returned id can be
            // removed at once.
            handles_[l.id] = l.state;
        }
        ListenerHandle id = l.id;
        Control([this, l = std::move(l)]() mutable {
            listeners_.push_back(std::move(l));
            // Forces a poll although nothing was written; an unchanged sequence number would
            // otherwise leave the new listener without its first value.
            listenersDirty_ = true;
        });
        return id;
    }

    void RemoveListener(ListenerHandle id) {
        {
            std::lock_guard lock(mutex_);
            auto it = handles_.find(id);
            if (it == handles_.end()) return;
            // Takes effect at once, even for callbacks already posted. Erasing the listener itself
            // is left to its own thread, and since tasks keep their order, that runs after the
            // adding one. Unknown or already removed ids are ignored above.
            it->second->active = false;
            handles_.erase(it);
        }
        Control([this, id] {
            listeners_.erase(
                std::remove_if(listeners_.begin(), listeners_.end(), [id](const Listener& l) { return l.id == id; }),
                listeners_.end());
        });
    }

    void SetOnline(bool on) {
        online_ = on;
        cv_.notify_all();
    }
    void SetReachable(bool r) {
        reachable_ = r;
        cv_.notify_all();
    }
    void SetLatency(std::chrono::milliseconds l) { latencyMs_ = l.count(); }
    void SetPollInterval(std::chrono::milliseconds i) {
        // At least 1 ms, so a zero or negative interval cannot turn the wait in Run into a busy
        // loop.
        pollMs_ = std::max<int64_t>(1, i.count());
        cv_.notify_all();
    }
    // count says how many of the next operations or first listener reads fail. A positive count
    // runs down to 0, a negative one never runs out, and 0 ends the script.
    void ScriptError(DatabaseErrorCode code, int count) {
        std::lock_guard lock(mutex_);
        scriptedCode_ = code;
        scriptedCount_ = count;
    }

private:
    // ---- database thread
    void Run() {
        while (true) {
            std::deque<std::function<void()>> control;
            {
                std::unique_lock lock(mutex_);
                // The timeout, 100 ms unless changed, is what finds writes by other processes,
                // since they cannot signal this condition. Queued operations count only while
                // connected; otherwise the predicate would stay true offline and the loop would
                // spin.
                cv_.wait_for(lock, std::chrono::milliseconds(pollMs_.load()), [this] {
                    return stop_ || !control_.empty() || (IsConnectedWanted() != connected_) ||
                           (connected_ && (!ops_.empty() || listenersDirty_));
                });
                if (stop_) return;
                control.swap(control_);
            }
            // Run without the lock, so a task may take mutex_ itself and callers can go on
            // queueing.
            for (auto& c : control) c();
            UpdateConnected();
            // Offline, operations stay queued and listeners are not polled; nothing is failed for
            // lack of a connection.
            if (!connected_) continue;
            ProcessOps();
            // ProcessOps may have returned because the connection went away, so the state is
            // tested again.
            if (connected_) PollListeners();
        }
    }

    // Two independent switches, the caller's GoOnline/GoOffline and the network's reachability;
    // both must be on.
    bool IsConnectedWanted() const { return online_.load() && reachable_.load(); }

    void UpdateConnected() {
        // Read once, so all listeners and connected_ get the same answer even if a switch flips
        // meanwhile.
        bool now = IsConnectedWanted();
        for (auto& l : listeners_) {
            // Connection listeners get the first state and then changes only. The comparison needs
            // the old connected_, which is why that is updated after the loop.
            if (!l.connectedInfo || (l.delivered && now == connected_)) continue;
            l.delivered = true;
            Post(l, std::nullopt, DataSnapshot("connected", Value(now)));
        }
        if (now != connected_) {
            connected_ = now;
            // The next poll then visits the listeners even if the sequence number has not moved.
            if (now) listenersDirty_ = true;
        }
    }

    // Sleeps for the scripted latency; false when the database stopped meanwhile.
    bool Latency() {
        int64_t ms = latencyMs_.load();
        if (ms <= 0) return true;
        std::unique_lock lock(mutex_);
        // Waiting on the condition instead of sleeping lets Stop cut the delay short. Other
        // wake-ups do not shorten it, as the predicate looks only at stop_.
        cv_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stop_; });
        return !stop_;
    }

    std::optional<DatabaseError> TakeScriptedError() {
        std::lock_guard lock(mutex_);
        if (scriptedCount_ == 0) return std::nullopt;
        if (scriptedCount_ > 0) --scriptedCount_;
        return DatabaseError{scriptedCode_, DefaultMessage(scriptedCode_)};
    }

    void ProcessOps() {
        while (true) {
            std::shared_ptr<Op> op;
            {
                std::lock_guard lock(mutex_);
                if (stop_ || ops_.empty()) return;
                // The operation stays at the front while it runs and leaves only when finished, so
                // one interrupted by going offline keeps its place and later ones cannot overtake
                // it.
                op = ops_.front();
            }
            if (!Latency()) return;
            // The connection may have changed during the delay, and the operation must not run
            // offline.
            UpdateConnected();
            if (!connected_) return; // it waits for the next GoOnline
            bool finished = Execute(*op);
            if (finished) {
                std::lock_guard lock(mutex_);
                if (!ops_.empty() && ops_.front() == op) ops_.pop_front();
            }
            UpdateConnected();
            if (!connected_) return;
        }
    }

    // Returns true once the operation has been answered and may leave the queue; false comes only
    // from a transaction that lost its connection and has to run again.
    bool Execute(Op& op) {
        // Asked once per operation, so one that runs again after a disconnect does not use up a
        // second scripted error.
        if (!op.errorChecked) {
            op.errorChecked = true;
            if (auto err = TakeScriptedError()) {
                Fail(op, *err);
                return true;
            }
        }
        switch (op.kind) {
        case Op::Kind::Set: {
            std::string error;
            // Takes the write lock before anything changes. If it is still held elsewhere after
            // the busy timeout, the write fails and is not retried.
            if (!Exec("BEGIN IMMEDIATE")) {
                Fail(op, {DatabaseErrorCode::OperationFailed, "database busy: " + std::string(sqlite3_errmsg(db_))});
                return true;
            }
            Value stored = op.value.Normalized();
            if (!CommitWrite(op, stored)) return true;
            // Copied because the posted call runs later on the main thread, when op may be gone.
            auto done = op.setDone;
            engine::MainThread::Post([done] {
                if (done) done(TaskStatus::Completed, DatabaseError{});
            });
            return true;
        }
        case Op::Kind::Get: {
            Value stored;
            int64_t version = 0;
            if (!ReadConsistent(op.path, stored, version)) {
                Fail(op, {DatabaseErrorCode::OperationFailed, sqlite3_errmsg(db_)});
                return true;
            }
            // A plain read remembers value and version as the first input of a later transaction
            // on the same path; ordered or limited reads do not feed the cache.
            if (!op.orderByChild && op.limitToLast <= 0) cache_[op.path] = {stored, version};
            DataSnapshot snap = MakeSnapshot(op.path, stored, op.orderByChild, op.limitToLast);
            auto done = op.getDone;
            engine::MainThread::Post([done, snap] {
                if (done) done(TaskStatus::Completed, DatabaseError{}, snap);
            });
            return true;
        }
        case Op::Kind::Transaction: return RunTransactionAttempts(op);
        }
        return true;
    }

    // Optimistic: run fn on what we believe the node holds, commit only if its version is unchanged.
    bool RunTransactionAttempts(Op& op) {
        // Each round runs the function without holding any lock and then checks the version. With
        // 5 cached at version 7 and another process having written version 9, the first round sees
        // 5, finds 9 instead of 7 and rolls back; the second reads the stored value and can
        // commit.
        while (true) {
            Value input;
            // 0 is also what ReadVersion gives for a node that was never written, so the empty
            // guess commits in the first round when the node really is new.
            int64_t inputVersion = 0;
            auto cached = cache_.find(op.path);
            // The cache serves the first round only; after a conflict it may be what was stale, so
            // later rounds read the file.
            if (op.attempts == 0 && cached != cache_.end()) {
                input = cached->second.first;
                inputVersion = cached->second.second;
            } else if (op.attempts == 0) {
                // nothing seen yet: guess an empty node, as a client without a local copy does
            } else if (!ReadConsistent(op.path, input, inputVersion)) {
                Fail(op, {DatabaseErrorCode::OperationFailed, sqlite3_errmsg(db_)});
                return true;
            }
            ++op.attempts;
            MutableData data(LastSegment(op.path), input.Listified());
            std::optional<TransactionResult> result;
            // An exception leaving the database thread would end the process, so whatever the
            // function throws becomes a failed operation. No SQLite transaction is open here, so
            // nothing needs rolling back.
            try {
                result = op.fn ? op.fn(data) : TransactionResult::Abort();
            } catch (const std::exception& e) {
                Fail(op,
                     {DatabaseErrorCode::UserCodeException, std::string("transaction function threw: ") + e.what()});
                return true;
            } catch (...) {
                Fail(op, {DatabaseErrorCode::UserCodeException, "transaction function threw"});
                return true;
            }
            if (!result->IsSuccess()) {
                // An abort on a guessed input must be checked against the stored value first.
                int64_t current = 0;
                if (ReadVersion(op.path, current) && current != inputVersion && op.attempts < kMaxTransactionAttempts)
                    continue;
                // An abort is a normal ending: the status is Completed with committed false, and
                // the snapshot shows the input the function saw. On the last allowed attempt it is
                // accepted even if the version differs.
                Complete(op, false, DataSnapshot(LastSegment(op.path), input));
                return true;
            }
            // The function may have run for a while, so the connection is checked again just
            // before writing.
            UpdateConnected();
            if (!connected_) {
                op.attempts = 0; // went offline meanwhile: start over once online
                return false;
            }
            Value stored = result->Data().GetValue().Normalized();
            // A busy database counts as a used attempt: the function runs again on a fresh read
            // until the limit is reached.
            if (!Exec("BEGIN IMMEDIATE")) {
                if (op.attempts >= kMaxTransactionAttempts) {
                    Fail(op, {DatabaseErrorCode::MaxRetries, DefaultMessage(DatabaseErrorCode::MaxRetries)});
                    return true;
                }
                continue;
            }
            int64_t current = 0;
            // Read under the write lock, so no other process can write between this check and the
            // commit.
            if (!ReadVersion(op.path, current)) {
                std::string msg = sqlite3_errmsg(db_);
                Exec("ROLLBACK");
                Fail(op, {DatabaseErrorCode::OperationFailed, msg});
                return true;
            }
            if (current == inputVersion) {
                // On failure CommitWrite has already rolled back and answered, so the operation is
                // finished either way.
                if (!CommitWrite(op, stored)) return true;
                Complete(op, true, DataSnapshot(LastSegment(op.path), stored));
                return true;
            }
            // Releases the write lock before the next round, which again runs the function
            // unlocked.
            Exec("ROLLBACK");
            if (op.attempts >= kMaxTransactionAttempts) {
                Fail(op, {DatabaseErrorCode::MaxRetries, DefaultMessage(DatabaseErrorCode::MaxRetries)});
                return true;
            }
        }
    }

    void Complete(Op& op, bool committed, DataSnapshot snap) {
        auto done = op.txnDone;
        engine::MainThread::Post([done, committed, snap = std::move(snap)] {
            TransactionOutcome o;
            o.status = TaskStatus::Completed;
            o.committed = committed;
            o.snapshot = snap;
            if (done) done(o);
        });
    }

    // Writes the node inside the open transaction and commits; on failure rolls back and fails `op`.
    bool CommitWrite(Op& op, const Value& stored) {
        int64_t version = 0;
        // COMMIT is tried only when all rows were written, so a half-done write never reaches the
        // file.
        if (!Write(op.path, stored, version) || !Exec("COMMIT")) {
            std::string msg = sqlite3_errmsg(db_);
            Exec("ROLLBACK");
            Fail(op, {DatabaseErrorCode::OperationFailed, msg});
            return false;
        }
        // Updated only after the commit, so the cache never holds a value that was rolled back.
        cache_[op.path] = {stored, version};
        listenersDirty_ = true;
        return true;
    }

    // Answers on the main thread and touches no SQLite state, so the caller must already have
    // ended its transaction.
    static void Fail(Op& op, DatabaseError err) {
        switch (op.kind) {
        case Op::Kind::Set: {
            auto done = op.setDone;
            engine::MainThread::Post([done, err] {
                if (done) done(TaskStatus::Faulted, err);
            });
            break;
        }
        case Op::Kind::Get: {
            auto done = op.getDone;
            engine::MainThread::Post([done, err] {
                if (done) done(TaskStatus::Faulted, err, DataSnapshot());
            });
            break;
        }
        case Op::Kind::Transaction: {
            auto done = op.txnDone;
            engine::MainThread::Post([done, err] {
                TransactionOutcome o;
                o.status = TaskStatus::Faulted;
                o.error = err;
                if (done) done(o);
            });
            break;
        }
        }
    }

    // Differs from Fail in the Canceled status. It can run on any thread that calls Stop or
    // Enqueue; reads get the WriteCanceled code too.
    static void CancelOp(const std::shared_ptr<Op>& op) {
        DatabaseError err{DatabaseErrorCode::WriteCanceled, DefaultMessage(DatabaseErrorCode::WriteCanceled)};
        switch (op->kind) {
        case Op::Kind::Set: {
            auto done = op->setDone;
            engine::MainThread::Post([done, err] {
                if (done) done(TaskStatus::Canceled, err);
            });
            break;
        }
        case Op::Kind::Get: {
            auto done = op->getDone;
            engine::MainThread::Post([done, err] {
                if (done) done(TaskStatus::Canceled, err, DataSnapshot());
            });
            break;
        }
        case Op::Kind::Transaction: {
            auto done = op->txnDone;
            engine::MainThread::Post([done, err] {
                TransactionOutcome o;
                o.status = TaskStatus::Canceled;
                o.error = err;
                if (done) done(o);
            });
            break;
        }
        }
    }

    void PollListeners() {
        int64_t seq = 0;
        if (!ReadSeq(seq)) return;
        // One small query settles the common case: with no new write and no pending request, no
        // listener is visited.
        if (seq == lastSeq_ && !listenersDirty_) return;
        lastSeq_ = seq;
        listenersDirty_ = false;
        // Copy: a scripted error drops the listener while we walk.
        for (size_t i = 0; i < listeners_.size();) {
            Listener& l = listeners_[i];
            // Connection listeners are served by UpdateConnected, and inactive ones are merely
            // waiting for their removal task.
            if (l.connectedInfo || !l.state->active) {
                ++i;
                continue;
            }
            // Scripted errors hit only the first read of a listener; one that has delivered keeps
            // running.
            if (!l.delivered) {
                if (auto err = TakeScriptedError()) {
                    Post(l, err, DataSnapshot());
                    // Erasing moves the next listener into slot i, so i does not advance, and l
                    // must not be used after this.
                    listeners_.erase(listeners_.begin() + static_cast<long>(i));
                    continue;
                }
            }
            int64_t version = 0;
            if (!ReadVersion(l.path, version)) {
                ++i;
                continue;
            }
            // An unchanged version spares reading the whole subtree.
            if (l.delivered && version == l.lastVersion) {
                ++i;
                continue;
            }
            Value stored;
            // Fetches the version again together with the value, because a write may have come in
            // since the check above.
            if (!ReadConsistent(l.path, stored, version)) {
                ++i;
                continue;
            }
            DataSnapshot snap = MakeSnapshot(l.path, stored, l.orderByChild, l.limitToLast);
            Value result = snap.GetValue();
            // A new version does not prove a new result: the same value may have been written
            // again, or a limited query may not include the changed child. Comparing results keeps
            // such events away from the handler.
            bool changed = !l.delivered || result != l.lastResult;
            l.lastVersion = version;
            if (!l.orderByChild && l.limitToLast <= 0) cache_[l.path] = {stored, version};
            if (changed) {
                l.delivered = true;
                l.lastResult = result;
                Post(l, std::nullopt, snap);
            }
            ++i;
        }
    }

    static void Post(const Listener& l, std::optional<DatabaseError> err, DataSnapshot snap) {
        // Captures the shared state and not the listener, which may be erased before the main
        // thread gets here.
        auto state = l.state;
        engine::MainThread::Post([state, err, snap = std::move(snap)] {
            // Checked when the callback runs, not when it is posted, so a removal in between still
            // suppresses the event.
            if (!state->active || !state->handler) return;
            ValueChangedEventArgs args;
            args.databaseError = err;
            args.snapshot = snap;
            auto handler = state->handler; // the handler may remove itself
            handler(args);
        });
    }

    static DataSnapshot MakeSnapshot(const std::string& path, const Value& stored,
                                     const std::optional<std::string>& orderBy, int limit) {
        std::string key = LastSegment(path);
        // Without order or limit, or when the node is no map, the value goes out as stored.
        if ((!orderBy && limit <= 0) || !stored.IsMap()) return DataSnapshot(key, stored);
        // Points into stored, so only the children that survive the limit are copied.
        std::vector<std::pair<std::string, const Value*>> children;
        for (const auto& [k, v] : stored.AsMap()) children.emplace_back(k, &v);
        if (orderBy) {
            auto parts = Split(*orderBy);
            std::stable_sort(children.begin(), children.end(), [&](const auto& a, const auto& b) {
                const Value* va = Descend(*a.second, parts);
                const Value* vb = Descend(*b.second, parts);
                // Children without the ordering value take part as null, and ties fall back to the
                // key, so the order is the same for each read.
                int c = CompareForOrdering(va ? *va : Value(), vb ? *vb : Value());
                if (c != 0) return c < 0;
                return KeyLess()(a.first, b.first);
            });
        }
        // The order is ascending, so the last ones are the highest: a=1, c=2, b=3 with limit 2
        // drops a and keeps c, b.
        if (limit > 0 && children.size() > static_cast<size_t>(limit))
            children.erase(children.begin(), children.end() - limit);
        Value::Map m;
        // The map sorts by key and would lose the query order, so the order travels beside it.
        std::vector<std::string> order;
        for (const auto& [k, v] : children) {
            m[k] = *v;
            order.push_back(k);
        }
        return DataSnapshot(key, m.empty() ? Value() : Value(std::move(m)), std::move(order));
    }

    // ---- SQLite
    bool Exec(const char* sql) {
        if (!db_) return false;
        char* err = nullptr;
        int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &err);
        if (rc != SQLITE_OK) {
            // A rollback may find no open transaction, for instance after a failed BEGIN, so its
            // failure is not worth a warning.
            if (std::string(sql) != "ROLLBACK")
                engine::Debug::LogWarning(std::string("[Cloud] ") + sql + ": " + (err ? err : "?"));
            sqlite3_free(err);
            return false;
        }
        return true;
    }

    // Owns one prepared statement and finalizes it at the end of the scope. A failed prepare
    // leaves s null, which the bool test reports. Must not be copied, as both copies would
    // finalize the same statement.
    struct Stmt {
        sqlite3_stmt* s = nullptr;
        Stmt(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &s, nullptr); }
        ~Stmt() { sqlite3_finalize(s); }
        explicit operator bool() const { return s != nullptr; }
        void Text(int i, const std::string& t) {
            // TRANSIENT makes SQLite copy the text, so temporaries such as path + "/" can be
            // bound.
            sqlite3_bind_text(s, i, t.c_str(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
        }
        void Int(int i, int64_t v) { sqlite3_bind_int64(s, i, v); }
    };

    bool ReadSeq(int64_t& seq) {
        if (!db_) return false;
        Stmt st(db_, "SELECT seq FROM meta WHERE id = 1");
        if (!st || sqlite3_step(st.s) != SQLITE_ROW) return false;
        seq = sqlite3_column_int64(st.s, 0);
        return true;
    }

    // A node's version changes with every write at, under or above it.
    bool ReadVersion(const std::string& path, int64_t& version) {
        if (!db_) return false;
        // Combines the last write at or under the node (tree) with the last write placed exactly
        // on an ancestor (setv). After a write to "a" as 5, "a/b" as 6 and "a/c" as 7, "a/b" has
        // the larger of 6 and 5, so 6: the sibling raised the tree of "a" but not its setv, and
        // causes no conflict.
        version = 0;
        {
            Stmt st(db_, "SELECT tree FROM versions WHERE path = ?1");
            if (!st) return false;
            st.Text(1, path);
            int rc = sqlite3_step(st.s);
            if (rc == SQLITE_ROW) version = sqlite3_column_int64(st.s, 0);
            else if (rc != SQLITE_DONE) return false;
        }
        for (const auto& a : Ancestors(path)) {
            Stmt st(db_, "SELECT setv FROM versions WHERE path = ?1");
            if (!st) return false;
            st.Text(1, a);
            int rc = sqlite3_step(st.s);
            if (rc == SQLITE_ROW) version = std::max<int64_t>(version, sqlite3_column_int64(st.s, 0));
            else if (rc != SQLITE_DONE) return false;
        }
        return true;
    }

    bool ReadNode(const std::string& path, Value& out) {
        out = Value();
        // Selects descendants by range: '0' directly follows '/' in ASCII, so for "a" the bounds
        // "a/" and "a0" cover "a/b" but neither "ab" nor "a-b".
        Stmt st(db_, path.empty() ? "SELECT path, kind, v FROM nodes"
                                  : "SELECT path, kind, v FROM nodes WHERE path = ?1 OR (path >= ?2 AND path < ?3)");
        if (!st) return false;
        if (!path.empty()) {
            st.Text(1, path);
            st.Text(2, path + "/");
            st.Text(3, path + "0");
        }
        Value::Map root;
        int rc;
        while ((rc = sqlite3_step(st.s)) == SQLITE_ROW) {
            std::string p(reinterpret_cast<const char*>(sqlite3_column_text(st.s, 0)));
            int kind = sqlite3_column_int(st.s, 1);
            Value leaf;
            // These kind numbers are the ones InsertLeaves stores: 1 boolean, 2 integer, 3
            // floating, the rest text.
            switch (kind) {
            case 1: leaf = Value(sqlite3_column_int64(st.s, 2) != 0); break;
            case 2: leaf = Value(static_cast<int64_t>(sqlite3_column_int64(st.s, 2))); break;
            case 3: leaf = Value(sqlite3_column_double(st.s, 2)); break;
            default: {
                const unsigned char* t = sqlite3_column_text(st.s, 2);
                leaf = Value(std::string(t ? reinterpret_cast<const char*>(t) : ""));
            }
            }
            // The path below the node: for "a", row "a/b/c" gives "b/c", and row "a" gives "",
            // meaning the node itself is a leaf.
            std::string rel = path.empty() ? p : (p.size() > path.size() ? p.substr(path.size() + 1) : "");
            if (rel.empty()) {
                out = leaf;
                return true;
            }
            auto parts = Split(rel);
            if (parts.size() > static_cast<size_t>(engine::json::kMaxDepth)) {
                // Values are walked recursively: a path this deep (written by someone else) is left out.
                engine::Debug::LogWarning("[Cloud] a value under " + (path.empty() ? std::string("/") : path) +
                                          " is nested deeper than " + std::to_string(engine::json::kMaxDepth) +
                                          " levels; left out");
                continue;
            }
            Value::Map* cur = &root;
            for (size_t i = 0; i + 1 < parts.size(); ++i) {
                Value& child = (*cur)[parts[i]];
                // A leaf standing where a deeper path needs a map gives way to the map.
                if (!child.IsMap()) child = Value(Value::Map{});
                cur = &child.AsMap();
            }
            (*cur)[parts.back()] = std::move(leaf);
        }
        // Any ending other than DONE is an error, so a partly read tree is not passed off as
        // complete.
        if (rc != SQLITE_DONE) return false;
        // No rows means the node does not exist, and out stays null.
        if (!root.empty()) out = Value(std::move(root));
        return true;
    }

    bool ReadConsistent(const std::string& path, Value& out, int64_t& version) {
        // Both reads must see the same state of the file. Otherwise another process could write in
        // between, an old value would be paired with a new version, and a transaction would
        // overwrite that write unnoticed.
        if (!Exec("BEGIN")) return false;
        bool ok = ReadNode(path, out) && ReadVersion(path, version);
        Exec(ok ? "COMMIT" : "ROLLBACK");
        return ok;
    }

    bool InsertLeaves(const std::string& path, const Value& v) {
        // Null has no row, which is how writing null deletes a node; an empty map likewise leaves
        // nothing.
        if (v.IsNull()) return true;
        if (v.IsMap()) {
            // Only leaves get rows: {b: 1, c: {d: true}} at "a" is stored as "a/b" and "a/c/d".
            for (const auto& [k, c] : v.AsMap())
                if (!InsertLeaves(path.empty() ? k : path + "/" + k, c)) return false;
            return true;
        }
        Stmt st(db_, "INSERT OR REPLACE INTO nodes(path, kind, v) VALUES(?1, ?2, ?3)");
        if (!st) return false;
        st.Text(1, path);
        // The kind numbers live in existing files and must match the switch in ReadNode.
        switch (v.type()) {
        case Value::Type::Bool:
            st.Int(2, 1);
            st.Int(3, v.AsBool() ? 1 : 0);
            break;
        case Value::Type::Int:
            st.Int(2, 2);
            st.Int(3, v.AsInt());
            break;
        case Value::Type::Double:
            st.Int(2, 3);
            sqlite3_bind_double(st.s, 3, v.AsDouble());
            break;
        default:
            st.Int(2, 4);
            st.Text(3, v.AsText());
            break;
        }
        return sqlite3_step(st.s) == SQLITE_DONE;
    }

    // Inside an open write transaction: replaces the node at path and bumps the versions.
    bool Write(const std::string& path, const Value& stored, int64_t& version) {
        int64_t seq = 0;
        if (!ReadSeq(seq)) return false;
        // One new number marks all version rows this write touches. The caller's write lock keeps
        // two writers from taking the same one, and on false the caller has to roll back, as some
        // rows may already have changed.
        version = seq + 1;
        {
            Stmt st(db_, "UPDATE meta SET seq = ?1 WHERE id = 1");
            st.Int(1, version);
            if (!st || sqlite3_step(st.s) != SQLITE_DONE) return false;
        }
        {
            // Clears the node and everything under it first, so a write replaces the old subtree
            // and does not merge with it.
            Stmt st(db_, path.empty() ? "DELETE FROM nodes"
                                      : "DELETE FROM nodes WHERE path = ?1 OR (path >= ?2 AND path < ?3)");
            if (!st) return false;
            if (!path.empty()) {
                st.Text(1, path);
                st.Text(2, path + "/");
                st.Text(3, path + "0");
            }
            if (sqlite3_step(st.s) != SQLITE_DONE) return false;
        }
        // A node cannot be both a leaf and a map: if "a" holds 5 and "a/b" is written, the 5 has
        // to go.
        for (const auto& a : Ancestors(path)) {
            Stmt st(db_, "DELETE FROM nodes WHERE path = ?1");
            st.Text(1, a);
            if (!st || sqlite3_step(st.s) != SQLITE_DONE) return false;
        }
        if (!InsertLeaves(path, stored)) return false;
        {
            // Sets both numbers on the written path. Nodes below get no row of their own;
            // ReadVersion finds the change through this setv.
            Stmt st(db_,
                    "INSERT INTO versions(path, tree, setv) VALUES(?1, ?2, ?2) "
                    "ON CONFLICT(path) DO UPDATE SET tree = excluded.tree, setv = excluded.setv");
            st.Text(1, path);
            st.Int(2, version);
            if (!st || sqlite3_step(st.s) != SQLITE_DONE) return false;
        }
        // For nodes above only tree rises, since something under them changed; raising setv as
        // well would make all their other children look changed.
        for (const auto& a : Ancestors(path)) {
            Stmt st(db_,
                    "INSERT INTO versions(path, tree, setv) VALUES(?1, ?2, 0) "
                    "ON CONFLICT(path) DO UPDATE SET tree = excluded.tree");
            st.Text(1, a);
            st.Int(2, version);
            if (!st || sqlite3_step(st.s) != SQLITE_DONE) return false;
        }
        return true;
    }

    std::filesystem::path file_;
    sqlite3* db_ = nullptr;
    std::thread thread_;
    // Guards stop_, both queues, handles_ and the scripted error. The atomics below are read
    // without it.
    std::mutex mutex_;
    std::condition_variable cv_;
    bool stop_ = false;
    std::deque<std::function<void()>> control_;
    std::deque<std::shared_ptr<Op>> ops_;
    std::unordered_map<ListenerHandle, std::shared_ptr<ListenerState>> handles_;
    std::atomic<ListenerHandle> nextId_{1};
    std::atomic<bool> online_{true};
    std::atomic<bool> reachable_{true};
    std::atomic<int64_t> latencyMs_{0};
    std::atomic<int64_t> pollMs_{100};
    DatabaseErrorCode scriptedCode_ = DatabaseErrorCode::None;
    int scriptedCount_ = 0;

    // database thread only
    std::vector<Listener> listeners_;
    // Starts false, so the first UpdateConnected of an online core counts as a change and triggers
    // a poll.
    bool connected_ = false;
    bool listenersDirty_ = false;
    // Stored numbers start at 0, so -1 makes the first poll look at the listeners.
    int64_t lastSeq_ = -1;
    // The last value and version seen for a path. Entries are not dropped and may be out of date;
    // the version check before a commit catches that.
    std::map<std::string, std::pair<Value, int64_t>> cache_;
};

} // namespace detail

// ---------------------------------------------------------------- queries and references

Query Query::OrderByChild(const std::string& childPath) const {
    Query q = *this;
    q.orderByChild_ = childPath;
    return q;
}

// A count of 0 or less means no limit.
Query Query::LimitToLast(int count) const {
    Query q = *this;
    q.limitToLast_ = count;
    return q;
}

ListenerHandle Query::AddValueChanged(ValueChangedHandler handler) const {
    if (!core_) return 0;
    detail::Listener l;
    l.path = path_;
    l.orderByChild = orderByChild_;
    l.limitToLast = limitToLast_;
    l.connectedInfo = path_ == kConnectedPath;
    if (!valid_) {
        // An invalid path is answered once with an error event and leaves no listener. The 0
        // returned is never a real handle, as ids start at 1, and RemoveValueChanged ignores it.
        engine::Debug::LogError("[Cloud] invalid database path: " + path_);
        engine::MainThread::Post([handler] {
            ValueChangedEventArgs args;
            args.databaseError = DatabaseError{DatabaseErrorCode::OperationFailed, "invalid path"};
            if (handler) handler(args);
        });
        return 0;
    }
    return core_->AddListener(std::move(l), std::move(handler));
}

void Query::RemoveValueChanged(ListenerHandle handle) const {
    if (core_ && handle) core_->RemoveListener(handle);
}

void Query::GetValueAsync(std::function<void(TaskStatus, const DatabaseError&, const DataSnapshot&)> done) const {
    // The connection state can only be listened to; a single read of it is answered as an invalid
    // path.
    if (!core_ || !valid_ || path_ == kConnectedPath) {
        engine::MainThread::Post([done] {
            if (done)
                done(TaskStatus::Faulted, DatabaseError{DatabaseErrorCode::OperationFailed, "invalid path"},
                     DataSnapshot());
        });
        return;
    }
    auto op = std::make_shared<detail::Op>();
    op->kind = detail::Op::Kind::Get;
    op->path = path_;
    op->orderByChild = orderByChild_;
    op->limitToLast = limitToLast_;
    op->getDone = std::move(done);
    core_->Enqueue(op);
}

std::string DatabaseReference::Key() const { return LastSegment(path_); }

DatabaseReference DatabaseReference::Child(const std::string& path) const {
    std::string joined;
    bool ok = valid_ && path_ != kConnectedPath && NormalizePath(path_, path, joined);
    if (!ok) {
        // Keeps the rejected path for messages but marks the reference invalid. The caller learns
        // of it when using the reference, and children derived from it are invalid too.
        joined = path_.empty() ? path : path_ + "/" + path;
        engine::Debug::LogError("[Cloud] invalid database path: " + joined);
    }
    return DatabaseReference(core_, joined, ok);
}

// "a/b" leads to "a", "a" to the root "", and the root to itself; an invalid reference has an
// invalid parent.
DatabaseReference DatabaseReference::Parent() const {
    auto pos = path_.rfind('/');
    return DatabaseReference(core_, pos == std::string::npos ? "" : path_.substr(0, pos), valid_);
}

DatabaseReference DatabaseReference::Root() const { return DatabaseReference(core_, "", true); }

void DatabaseReference::SetValueAsync(Value value, std::function<void(TaskStatus, const DatabaseError&)> done) const {
    if (!core_ || !valid_ || path_ == kConnectedPath) {
        engine::MainThread::Post([done] {
            if (done) done(TaskStatus::Faulted, DatabaseError{DatabaseErrorCode::OperationFailed, "invalid path"});
        });
        return;
    }
    auto op = std::make_shared<detail::Op>();
    op->kind = detail::Op::Kind::Set;
    op->path = path_;
    op->value = std::move(value);
    op->setDone = std::move(done);
    core_->Enqueue(op);
}

void DatabaseReference::RemoveValueAsync(std::function<void(TaskStatus, const DatabaseError&)> done) const {
    // Null stores no rows, so this clears the node with all its children and still counts as a
    // write for versions and listeners.
    SetValueAsync(Value(), std::move(done));
}

// fn runs on the database thread and can run up to 25 times, also on a guessed empty value, so it
// should compute only from its argument and have no side effects. done runs on the main thread
// with the final outcome.
void DatabaseReference::RunTransaction(TransactionFunction fn,
                                       std::function<void(const TransactionOutcome&)> done) const {
    if (!core_ || !valid_ || path_ == kConnectedPath) {
        engine::MainThread::Post([done] {
            TransactionOutcome o;
            o.status = TaskStatus::Faulted;
            o.error = {DatabaseErrorCode::OperationFailed, "invalid path"};
            if (done) done(o);
        });
        return;
    }
    auto op = std::make_shared<detail::Op>();
    op->kind = detail::Op::Kind::Transaction;
    op->path = path_;
    op->fn = std::move(fn);
    op->txnDone = std::move(done);
    core_->Enqueue(op);
}

// ---------------------------------------------------------------- the database

Database& Database::DefaultInstance() {
    // The path is taken on the first call only, so SetDefaultPath has to come before it.
    static Database instance(DefaultPath());
    return instance;
}

void Database::SetDefaultPath(const std::filesystem::path& file) { DefaultPathSetting() = file; }

std::filesystem::path Database::DefaultPath() {
    // A path set in code wins, then a non-empty environment variable, then the data folder.
    if (!DefaultPathSetting().empty()) return DefaultPathSetting();
    if (const char* env = std::getenv("REEFBITE_CLOUD_DB"); env && *env) return env;
    return engine::Paths::DataDir() / "cloud.db";
}

Database::Database(const std::filesystem::path& file) : core_(std::make_shared<detail::DatabaseCore>(file)) {
    core_->Open();
    // Starts even if Open failed, so queued operations are answered, with an error if need be,
    // instead of waiting forever.
    core_->Start();
}

// References share the core and may outlive this object. Stopping it here means their later
// operations are cancelled with an answer.
Database::~Database() { core_->Stop(); }

DatabaseReference Database::RootReference() const { return DatabaseReference(core_, "", true); }

DatabaseReference Database::GetReference(const std::string& path) const {
    // Handled before Child, which would refuse the dot in this path; a leading slash is accepted
    // here too.
    if (path == kConnectedPath || path == std::string("/") + kConnectedPath)
        return DatabaseReference(core_, kConnectedPath, true);
    return RootReference().Child(path);
}

void Database::GoOnline() { core_->SetOnline(true); }
void Database::GoOffline() { core_->SetOnline(false); }
void Database::SetNetworkReachable(bool reachable) { core_->SetReachable(reachable); }
void Database::SetLatency(std::chrono::milliseconds latency) { core_->SetLatency(latency); }
void Database::ScriptError(DatabaseErrorCode code, int count) { core_->ScriptError(code, count); }
void Database::SetPollInterval(std::chrono::milliseconds interval) { core_->SetPollInterval(interval); }

} // namespace platform::cloud
