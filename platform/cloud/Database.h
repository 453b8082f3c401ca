#pragma once
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/cloud/Task.h"
#include "platform/cloud/Value.h"

namespace platform::cloud {

enum class DatabaseErrorCode {
    None = 0,
    OperationFailed = -2,
    PermissionDenied = -3,
    Disconnected = -4,
    MaxRetries = -8,
    UserCodeException = -11,
    NetworkError = -24,
    WriteCanceled = -25,
};

struct DatabaseError {
    DatabaseErrorCode code = DatabaseErrorCode::None;
    std::string message;
};

// An immutable view of a node (or of a query's result) at one moment.
class DataSnapshot {
public:
    DataSnapshot() = default;
    DataSnapshot(std::string key, Value stored, std::optional<std::vector<std::string>> order = std::nullopt);

    bool Exists() const { return !stored_.IsNull(); }
    // The node's key; empty for the root.
    const std::string& Key() const { return key_; }
    // The value in read form (index-keyed maps as lists).
    Value GetValue() const { return stored_.Listified(); }
    // Children in the database's key order, or in the query's order for a query result.
    std::vector<DataSnapshot> Children() const;
    size_t ChildrenCount() const;
    bool HasChildren() const { return ChildrenCount() > 0; }
    bool HasChild(const std::string& path) const { return Child(path).Exists(); }
    DataSnapshot Child(const std::string& path) const;

private:
    std::string key_;
    Value stored_;
    std::optional<std::vector<std::string>> order_;
};

// The node's value handed to a transaction function; the function returns what it wants stored.
class MutableData {
public:
    MutableData(std::string key, Value value) : key_(std::move(key)), value_(std::move(value)) {}
    const std::string& Key() const { return key_; }
    const Value& GetValue() const { return value_; }
    void SetValue(Value value) { value_ = std::move(value); }
    bool HasChildren() const { return ChildrenCount() > 0; }
    size_t ChildrenCount() const;

private:
    std::string key_;
    Value value_;
};

class TransactionResult {
public:
    static TransactionResult Success(MutableData data) { return TransactionResult(true, std::move(data)); }
    static TransactionResult Abort() { return TransactionResult(false, MutableData("", Value())); }
    bool IsSuccess() const { return success_; }
    const MutableData& Data() const { return data_; }

private:
    TransactionResult(bool success, MutableData data) : success_(success), data_(std::move(data)) {}
    bool success_;
    MutableData data_;
};

struct TransactionOutcome {
    TaskStatus status = TaskStatus::Completed;
    DatabaseError error; // set when faulted
    bool committed = false;
    DataSnapshot snapshot; // the stored value after commit, or the value the function last saw
};

struct ValueChangedEventArgs {
    std::optional<DatabaseError> databaseError;
    DataSnapshot snapshot;
};

using ValueChangedHandler = std::function<void(const ValueChangedEventArgs&)>;
using TransactionFunction = std::function<TransactionResult(MutableData&)>;
using ListenerHandle = uint64_t;

namespace detail {
class DatabaseCore;
}

class Query {
public:
    Query OrderByChild(const std::string& childPath) const;
    Query LimitToLast(int count) const;

    // The handler runs on the main thread: once with the current value, then on every change.
    // A handler may remove its own listener. After an error the listener is gone.
    ListenerHandle AddValueChanged(ValueChangedHandler handler) const;
    void RemoveValueChanged(ListenerHandle handle) const;
    void GetValueAsync(std::function<void(TaskStatus, const DatabaseError&, const DataSnapshot&)> done) const;

    const std::string& Path() const { return path_; }

protected:
    friend class Database;
    friend class detail::DatabaseCore;
    Query(std::shared_ptr<detail::DatabaseCore> core, std::string path, bool valid)
        : core_(std::move(core)), path_(std::move(path)), valid_(valid) {}

    std::shared_ptr<detail::DatabaseCore> core_;
    std::string path_;
    bool valid_ = true;
    std::optional<std::string> orderByChild_;
    int limitToLast_ = 0;
};

class DatabaseReference : public Query {
public:
    // Last segment of the path; empty for the root.
    std::string Key() const;
    DatabaseReference Child(const std::string& path) const;
    DatabaseReference Parent() const;
    DatabaseReference Root() const;

    void SetValueAsync(Value value, std::function<void(TaskStatus, const DatabaseError&)> done = {}) const;
    void RemoveValueAsync(std::function<void(TaskStatus, const DatabaseError&)> done = {}) const;
    // fn runs on the database's own thread, possibly several times (stale input, another writer);
    // it must change nothing but the value it returns. The outcome arrives on the main thread.
    void RunTransaction(TransactionFunction fn, std::function<void(const TransactionOutcome&)> done) const;

private:
    friend class Database;
    using Query::Query;
};

// A realtime database over a SQLite file that several processes may share.
class Database {
public:
    // `cloud.db` in the data folder, or the file in $REEFBITE_CLOUD_DB, or the one given to SetDefaultPath.
    static Database& DefaultInstance();
    static void SetDefaultPath(const std::filesystem::path& file);
    static std::filesystem::path DefaultPath();

    explicit Database(const std::filesystem::path& file);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    DatabaseReference RootReference() const;
    DatabaseReference GetReference(const std::string& path) const;

    // Online and offline for the whole database; offline work waits for the next GoOnline.
    void GoOnline();
    void GoOffline();

    // Test hooks.
    void SetNetworkReachable(bool reachable); // unreachable: ".info/connected" false, work waits
    void SetLatency(std::chrono::milliseconds latency);
    // The next `count` operations (writes, reads, transactions, first listener answers) fail with `code`.
    void ScriptError(DatabaseErrorCode code, int count = 1);
    // How often other writers of the file are looked for.
    void SetPollInterval(std::chrono::milliseconds interval);

private:
    std::shared_ptr<detail::DatabaseCore> core_;
};

} // namespace platform::cloud
