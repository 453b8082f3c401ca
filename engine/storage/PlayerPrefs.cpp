/*
 * Serves preferences from an in-memory map that is filled from an SQLite table on first use.
 * Setters and deletes change the map and note what is pending, and a save replays those notes in
 * one transaction. The update calls go round this and read and write their row directly in a
 * transaction of their own. Public calls that touch the shared store take its mutex once; the
 * helpers below expect it to be held and never lock it, since it is not recursive.
 */
#include "engine/storage/PlayerPrefs.h"

#include <sqlite3.h>

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <system_error>
#include <variant>

#include "engine/core/Debug.h"
#include "engine/core/Paths.h"
#include "engine/core/Runtime.h"

namespace engine {
namespace fs = std::filesystem;
namespace {

using Value = std::variant<int, float, std::string>;

struct Store {
    std::mutex mutex;
    // Null before opening and also when opening failed, in which case preferences live in memory
    // alone.
    sqlite3* db = nullptr;
    // Says that opening was tried, not that it worked; `db` tells that.
    bool opened = false;
    fs::path path;
    std::map<std::string, Value> values;
    std::set<std::string> dirty;   // keys set since the last save
    std::set<std::string> deleted; // keys deleted since the last save
    // Applied before the two sets when saving, so keys set after the delete-all survive it.
    bool deleteAll = false;
    bool sealed = false; // cleared for good: nothing more reaches the file this run
};

Store& S() {
    static Store s;
    return s;
}

// The message is allocated by SQLite and has to be released with sqlite3_free, which accepts null.
bool Exec(sqlite3* db, const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        Debug::LogWarning(std::string("[PlayerPrefs] ") + (err ? err : "sqlite error"));
        sqlite3_free(err);
        return false;
    }
    return true;
}

// Succeeds only if stepping ends in SQLITE_DONE, so a read that breaks off halfway is not taken
// for the whole table. `out` may then hold some rows; TryOpen clears them.
bool LoadAll(sqlite3* db, std::map<std::string, Value>& out) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, type, ival, fval, sval FROM prefs", -1, &st, nullptr) != SQLITE_OK)
        return false;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        std::string key = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        int type = sqlite3_column_int(st, 1);
        // These type codes, 0 for int, 1 for float and anything else for text, must match what
        // BindAndPut writes.
        if (type == 0) out[key] = sqlite3_column_int(st, 2);
        else if (type == 1) out[key] = static_cast<float>(sqlite3_column_double(st, 3));
        else {
            // The text is fetched before its byte count, so the count refers to the UTF-8 form.
            // Passing the length keeps embedded zero bytes, and a NULL column becomes an empty
            // string.
            const unsigned char* t = sqlite3_column_text(st, 4);
            out[key] = std::string(t ? reinterpret_cast<const char*>(t) : "",
                                   static_cast<size_t>(sqlite3_column_bytes(st, 4)));
        }
    }
    sqlite3_finalize(st);
    return rc == SQLITE_DONE;
}

// Failures that say nothing about the file's contents (locked by another process, disk full,
// no permission): the store must then be left alone, not moved aside as unreadable.
bool IsPassingFault(int code) {
    // Extended codes keep the primary code in the low byte: SQLITE_IOERR_READ is 266, and 266 &
    // 0xff is 10, SQLITE_IOERR.
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_CANTOPEN:
    case SQLITE_IOERR:
    case SQLITE_PERM:
    case SQLITE_READONLY:
    case SQLITE_FULL:
    case SQLITE_NOMEM:
    case SQLITE_AUTH:
    case SQLITE_PROTOCOL: return true;
    default: return false;
    }
}

// Opens the file, creates the table if needed, loads the rows and checks integrity. On failure
// `db` is null and `values` is empty, and `passing` tells EnsureOpen whether the file may be moved
// aside.
bool TryOpen(const fs::path& path, sqlite3*& db, std::map<std::string, Value>& values, bool* passing = nullptr) {
    db = nullptr;
    if (passing) *passing = false;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails; it carries the error code
        // and still needs closing. No handle at all means it could not be allocated, which says
        // nothing about the file.
        if (passing) *passing = !db || IsPassingFault(sqlite3_extended_errcode(db));
        if (db) sqlite3_close(db);
        db = nullptr;
        return false;
    }
    // Set before the first statement, so that those below also wait up to three seconds for
    // another process's lock.
    sqlite3_busy_timeout(db, 3000);
    // The table has to exist before LoadAll, because a new file has none. The chain stops at the
    // first failure, which leaves that failure's code to be read further down.
    bool ok = Exec(db, "PRAGMA journal_mode=WAL;") && Exec(db, "PRAGMA synchronous=FULL;") &&
              Exec(db,
                   "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, "
                   "ival INTEGER, fval REAL, sval TEXT);") &&
              LoadAll(db, values);
    if (ok) {
        sqlite3_stmt* st = nullptr;
        // quick_check answers with a single row "ok" when it finds no damage. Rows that loaded
        // without error do not prove this, so a damaged file can still be turned down here.
        ok = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &st, nullptr) == SQLITE_OK &&
             sqlite3_step(st) == SQLITE_ROW &&
             std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) == "ok";
        sqlite3_finalize(st);
    }
    if (!ok) {
        // The code belongs to the connection, so it is read before closing.
        if (passing) *passing = IsPassingFault(sqlite3_extended_errcode(db));
        sqlite3_close(db);
        db = nullptr;
        values.clear();
    }
    return ok;
}

// Opens the store at most once until Close. It ends with the file open, with a fresh file after
// the old one was moved aside, or with no database and preferences in memory alone.
void EnsureOpen(Store& s) {
    if (s.opened) return;
    // Set before the attempt, so a failed open is not repeated, with its waits and log lines, on
    // every later call.
    s.opened = true;
    // Pause and quit write what is pending; subscribed once, when the store is first used.
    static const bool savesOnRequest = (Application::saveRequested().Add([] { PlayerPrefs::Save(); }), true);
    (void)savesOnRequest;
    s.path = Paths::DataDir() / "prefs.db";
    bool passing = false;
    if (TryOpen(s.path, s.db, s.values, &passing)) return;
    if (passing) {
        Debug::LogError("[PlayerPrefs] cannot open " + s.path.string() +
                        " now (busy or not accessible); it is left untouched and preferences stay in memory this run");
        return;
    }
    // Never overwrite an unreadable store: move it (and its journal files) aside and start afresh.
    auto stamp = std::to_string(std::chrono::system_clock::now().time_since_epoch().count());
    fs::path aside = s.path;
    aside += ".unreadable-" + stamp;
    std::error_code ec;
    fs::rename(s.path, aside, ec);
    // SQLite finds these files by name, so left in place they would be matched with the new
    // database. The write-ahead log can also hold committed data that the main file lacks, so it
    // takes the same new prefix.
    for (const char* suffix : {"-wal", "-shm"}) {
        fs::path side = s.path;
        side += suffix;
        fs::path sideAside = aside;
        sideAside += suffix;
        std::error_code ec2;
        if (fs::exists(side, ec2)) fs::rename(side, sideAside, ec2);
    }
    Debug::LogWarning("[PlayerPrefs] store " + s.path.string() + " is unreadable; moved to " + aside.string() +
                      " and started a fresh one");
    if (!TryOpen(s.path, s.db, s.values)) {
        Debug::LogError("[PlayerPrefs] cannot open " + s.path.string() + "; preferences stay in memory this run");
    }
}

// A value of another kind counts as absent and is not converted: after SetInt of 3, GetFloat
// returns its default.
template <class T>
std::optional<T> Get(const std::string& key) {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    EnsureOpen(s);
    auto it = s.values.find(key);
    if (it == s.values.end()) return std::nullopt;
    if (auto* v = std::get_if<T>(&it->second)) return *v;
    return std::nullopt;
}

void Set(const std::string& key, Value v) {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    EnsureOpen(s);
    s.values[key] = std::move(v);
    s.dirty.insert(key);
    // Cancels a pending delete, as the key now has a value to write.
    s.deleted.erase(key);
}

// Runs the five-parameter insert for one key. SaveLocked reuses one statement for many keys, so it
// is reset after each run.
bool BindAndPut(sqlite3_stmt* put, const std::string& key, const Value& value) {
    sqlite3_bind_text(put, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    // A reset keeps earlier bindings. Clearing all three value columns stops the previous key's
    // value from ending up in this row.
    sqlite3_bind_null(put, 3);
    sqlite3_bind_null(put, 4);
    sqlite3_bind_null(put, 5);
    if (auto* i = std::get_if<int>(&value)) {
        sqlite3_bind_int(put, 2, 0);
        sqlite3_bind_int(put, 3, *i);
    } else if (auto* f = std::get_if<float>(&value)) {
        sqlite3_bind_int(put, 2, 1);
        sqlite3_bind_double(put, 4, *f);
    } else {
        auto& str = std::get<std::string>(value);
        sqlite3_bind_int(put, 2, 2);
        sqlite3_bind_text(put, 5, str.data(), static_cast<int>(str.size()), SQLITE_TRANSIENT);
    }
    bool ok = sqlite3_step(put) == SQLITE_DONE;
    sqlite3_reset(put);
    return ok;
}

// SQLite's own text for the last failure, read before a rollback replaces it with "not an error".
std::string ErrorText(sqlite3* db) {
    return std::string(sqlite3_errmsg(db)) + " (code " + std::to_string(sqlite3_extended_errcode(db)) + ")";
}

// Writes the pending changes in one transaction. They are forgotten only after a successful
// commit, so a failed save leaves them for the next one to retry.
bool SaveLocked(Store& s) {
    EnsureOpen(s);
    if (!s.db) return false;
    // A sealed store drops its pending changes and reports success, so later saves leave the
    // cleared file as it is.
    if (s.sealed) {
        s.dirty.clear();
        s.deleted.clear();
        s.deleteAll = false;
        return true;
    }
    if (!s.deleteAll && s.dirty.empty() && s.deleted.empty()) return true;
    // IMMEDIATE takes the write lock at the start, so a lock held by another process shows up
    // here, after the busy timeout, and not halfway through the writes.
    if (!Exec(s.db, "BEGIN IMMEDIATE;")) {
        Debug::LogError("[PlayerPrefs] save failed: " + ErrorText(s.db) + "; the changes stay in memory");
        return false;
    }
    bool ok = true;
    if (s.deleteAll) ok = Exec(s.db, "DELETE FROM prefs;");
    sqlite3_stmt* del = nullptr;
    sqlite3_stmt* put = nullptr;
    ok = ok && sqlite3_prepare_v2(s.db, "DELETE FROM prefs WHERE key = ?1", -1, &del, nullptr) == SQLITE_OK;
    ok = ok && sqlite3_prepare_v2(
                   s.db, "INSERT OR REPLACE INTO prefs (key, type, ival, fval, sval) VALUES (?1, ?2, ?3, ?4, ?5)", -1,
                   &put, nullptr) == SQLITE_OK;
    // Deletes run before writes. A key can stand in both sets after a failed update, and this
    // order leaves it with its new value.
    for (auto& key : s.deleted) {
        if (!ok) break;
        sqlite3_bind_text(del, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        ok = sqlite3_step(del) == SQLITE_DONE;
        sqlite3_reset(del);
    }
    for (auto& key : s.dirty) {
        if (!ok) break;
        auto it = s.values.find(key);
        if (it == s.values.end()) continue;
        ok = BindAndPut(put, key, it->second);
    }
    // Read before the finalize and rollback calls can replace the error.
    std::string why = ok ? "" : ErrorText(s.db);
    sqlite3_finalize(del);
    sqlite3_finalize(put);
    if (ok) {
        if (Exec(s.db, "COMMIT;")) {
            s.dirty.clear();
            s.deleted.clear();
            s.deleteAll = false;
            return true;
        }
        why = ErrorText(s.db);
    }
    // A failed COMMIT can leave the transaction open, so it is rolled back as well; otherwise the
    // next BEGIN would fail.
    Exec(s.db, "ROLLBACK;");
    Debug::LogError("[PlayerPrefs] save failed: " + why + "; the changes stay in memory");
    return false;
}

// Reads `key` from the file itself (another game on the folder may have written it since this one
// loaded), inside the caller's write transaction.
std::optional<Value> ReadStored(sqlite3* db, const std::string& key) {
    sqlite3_stmt* st = nullptr;
    std::optional<Value> out;
    if (sqlite3_prepare_v2(db, "SELECT type, ival, fval, sval FROM prefs WHERE key = ?1", -1, &st, nullptr) !=
        SQLITE_OK)
        return out;
    sqlite3_bind_text(st, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(st) == SQLITE_ROW) {
        int type = sqlite3_column_int(st, 0);
        if (type == 0) out = sqlite3_column_int(st, 1);
        else if (type == 1) out = static_cast<float>(sqlite3_column_double(st, 2));
        else {
            const unsigned char* t = sqlite3_column_text(st, 3);
            out = std::string(t ? reinterpret_cast<const char*>(t) : "",
                              static_cast<size_t>(sqlite3_column_bytes(st, 3)));
        }
    }
    sqlite3_finalize(st);
    return out;
}

// Each path calls `update` exactly once. It runs with the mutex held, so it must not call back
// into the locking PlayerPrefs functions.
Value UpdateLocked(Store& s, const std::string& key, const std::function<Value(const std::optional<Value>&)>& update) {
    EnsureOpen(s);
    // Fallback for when the file cannot or must not be used. It works from the map and marks the
    // key as pending.
    auto inMemory = [&] {
        auto it = s.values.find(key);
        Value v = update(it == s.values.end() ? std::nullopt : std::optional<Value>(it->second));
        s.values[key] = v;
        s.dirty.insert(key);
        s.deleted.erase(key);
        return v;
    };
    if (!s.db || s.sealed) return inMemory();
    if (!Exec(s.db, "BEGIN IMMEDIATE;")) {
        Debug::LogError("[PlayerPrefs] cannot lock the store for \"" + key + "\": " + ErrorText(s.db) +
                        "; this run keeps the value in memory");
        return inMemory();
    }
    // Uses the row in the file, not the map, so an unsaved Set of this key is not seen and is
    // replaced by the result. If two games each add 1 to a stored 5, the second waits at BEGIN,
    // reads 6 and stores 7.
    Value v = update(ReadStored(s.db, key));
    sqlite3_stmt* put = nullptr;
    bool ok = sqlite3_prepare_v2(
                  s.db, "INSERT OR REPLACE INTO prefs (key, type, ival, fval, sval) VALUES (?1, ?2, ?3, ?4, ?5)", -1,
                  &put, nullptr) == SQLITE_OK &&
              BindAndPut(put, key, v);
    std::string why = ok ? "" : ErrorText(s.db);
    sqlite3_finalize(put);
    if (ok && !Exec(s.db, "COMMIT;")) {
        ok = false;
        why = ErrorText(s.db);
    }
    if (!ok) {
        Exec(s.db, "ROLLBACK;");
        Debug::LogError("[PlayerPrefs] cannot store \"" + key + "\": " + why + "; this run keeps the value in memory");
        s.values[key] = v;
        // Marked as pending so that the next save tries to write it again.
        s.dirty.insert(key);
        return v;
    }
    s.values[key] = v;
    if (s.deleteAll) s.dirty.insert(key); // a pending delete-all must not wipe it from the file
    else s.dirty.erase(key);
    s.deleted.erase(key);
    return v;
}

} // namespace

int PlayerPrefs::GetInt(const std::string& key, int d) { return Get<int>(key).value_or(d); }
void PlayerPrefs::SetInt(const std::string& key, int v) { Set(key, v); }
float PlayerPrefs::GetFloat(const std::string& key, float d) { return Get<float>(key).value_or(d); }
void PlayerPrefs::SetFloat(const std::string& key, float v) { Set(key, v); }
std::string PlayerPrefs::GetString(const std::string& key, const std::string& d) {
    return Get<std::string>(key).value_or(d);
}
void PlayerPrefs::SetString(const std::string& key, const std::string& v) { Set(key, v); }

bool PlayerPrefs::HasKey(const std::string& key) {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    EnsureOpen(s);
    return s.values.count(key) > 0;
}

void PlayerPrefs::DeleteKey(const std::string& key) {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    EnsureOpen(s);
    s.values.erase(key);
    s.dirty.erase(key);
    // Recorded even if the map lacks the key, since another process may have stored it; deleting a
    // missing row does nothing.
    s.deleted.insert(key);
}

void PlayerPrefs::DeleteAll() {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    EnsureOpen(s);
    s.values.clear();
    // Earlier pending changes have no effect after a full delete, so only the flag remains.
    s.dirty.clear();
    s.deleted.clear();
    s.deleteAll = true;
}

std::string PlayerPrefs::UpdateString(const std::string& key,
                                      const std::function<std::string(const std::optional<std::string>&)>& update) {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    Value v = UpdateLocked(s, key, [&](const std::optional<Value>& stored) -> Value {
        // A stored value of another kind is passed on as nullopt. The wrapper returns a string, so
        // the std::get below cannot fail.
        const std::string* text = stored ? std::get_if<std::string>(&*stored) : nullptr;
        return update(text ? std::optional<std::string>(*text) : std::nullopt);
    });
    return std::get<std::string>(v);
}

int PlayerPrefs::UpdateInt(const std::string& key, const std::function<int(std::optional<int>)>& update) {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    Value v = UpdateLocked(s, key, [&](const std::optional<Value>& stored) -> Value {
        const int* i = stored ? std::get_if<int>(&*stored) : nullptr;
        return update(i ? std::optional<int>(*i) : std::nullopt);
    });
    return std::get<int>(v);
}

bool PlayerPrefs::DeleteAllAndSeal() {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    EnsureOpen(s);
    s.values.clear();
    s.dirty.clear();
    s.deleted.clear();
    s.deleteAll = true;
    bool ok = SaveLocked(s);
    // Set after the save, because SaveLocked discards the pending delete once the store is sealed.
    s.sealed = true;
    return ok;
}

bool PlayerPrefs::Save() {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    return SaveLocked(s);
}

void PlayerPrefs::Close() {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    // Skipped when the store was never opened, so that closing does not create a file.
    if (s.opened) SaveLocked(s);
    if (s.db) sqlite3_close(s.db);
    s.db = nullptr;
    s.opened = false;
    s.values.clear();
    s.dirty.clear();
    s.deleted.clear();
    s.deleteAll = false;
    // Lifts the seal, so the store opened next is written to as usual.
    s.sealed = false;
}

fs::path PlayerPrefs::StorePath() { return Paths::DataDir() / "prefs.db"; }

} // namespace engine
