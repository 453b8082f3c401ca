/*
 * Uploads the player's record to the weekly board and downloads the top records. Init picks the
 * node for the week and watches the connection; uploads and downloads then run as coroutines that
 * open the connection, wait their turn and close it when the answer arrives. isOn_ tracks the
 * connection, isLoadingDatabase and uploadStatus keep operations apart, and isDirty marks a record
 * that still has to be sent. Downloaded records are merged by user id into listUserPoints, from
 * which ranking and display lists are built, and OnLeaderBoardUpdate announces changes.
 */
#include "services/leaderboard/LeaderboardManager.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "data/config/RemoteConfig.h"
#include "data/user/UserDataService.h"
#include "engine/core/Json.h"
#include "engine/core/Time.h"
#include "engine/device/Device.h"

using namespace platform::cloud;

namespace {

const char* StatusName(LeaderboardManager::UploadUserDataStatus s) {
    switch (s) {
    case LeaderboardManager::UploadUserDataStatus::idle: return "idle";
    case LeaderboardManager::UploadUserDataStatus::uploading: return "uploading";
    case LeaderboardManager::UploadUserDataStatus::playerFetching: return "playerFetching";
    case LeaderboardManager::UploadUserDataStatus::success: return "success";
    case LeaderboardManager::UploadUserDataStatus::fail: return "fail";
    }
    return "idle";
}

const char* BoolText(bool b) { return b ? "True" : "False"; }

// Going through text accepts a number stored as a number or as a string. The whole text must be an
// integer: "12.5" stops at the dot and gives the fallback.
int64_t ReadInt64(const DataSnapshot& s, int64_t fallback) {
    std::string t = s.GetValue().ToString();
    int64_t out = 0;
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), out);
    return (ec == std::errc() && end == t.data() + t.size() && !t.empty()) ? out : fallback;
}

// Extra data from the board: bounded in size, texts cleaned; numbers and flags pass as they are.
engine::json::Json CleanDataValue(const Value& v) {
    switch (v.type()) {
    case Value::Type::Bool: return v.AsBool();
    case Value::Type::Int: return v.AsInt();
    case Value::Type::Double: return v.AsDouble();
    case Value::Type::Text: return LeaderboardBoard::CleanText(v.AsText(), LeaderboardBoard::MaxDataTextLength);
    case Value::Type::Null: return nullptr;
    // Lists and maps are flattened to their text, so nested data from the board does not come
    // through as a structure of unbounded size.
    default: return LeaderboardBoard::CleanText(v.ToString(), LeaderboardBoard::MaxDataTextLength);
    }
}

} // namespace

// Week 12 of 2025 gives the base path followed by "_12_2025", so each week has its own node.
std::string LeaderboardManager::AllScoreDataPathInternal(int week, int year) {
    return AllScoreDataPath + "_" + std::to_string(week) + "_" + std::to_string(year);
}

// User id and point must be present. A point that is there but unreadable becomes the lowest
// int64, which ranks the record last instead of rejecting it.
std::optional<UserPoint> LeaderboardManager::CreatePointFromRecord(const DataSnapshot* record) {
    if (!record) {
        engine::Debug::LogWarning("Null DataSnapshot record in UserScore.CreateScoreFromRecord.");
        return std::nullopt;
    }
    if (!record->HasChild(UserPoint::UserIdPath) || !record->HasChild(UserPoint::PointPath)) {
        engine::Debug::LogWarning("Invalid record format in UserScore.CreateScoreFromRecord.");
        return std::nullopt;
    }
    UserPoint p;
    // Kept exactly as stored, because it is compared with the player's own id and serves as the
    // key in userIndex.
    p.userId = record->Child(UserPoint::UserIdPath).GetValue().ToString();
    if (record->HasChild(UserPoint::UserNamePath))
        p.userName = LeaderboardBoard::CleanText(record->Child(UserPoint::UserNamePath).GetValue().ToString(),
                                                 LeaderboardBoard::MaxNameLength);
    if (record->HasChild(UserPoint::FishIdPath))
        p.fishId = LeaderboardBoard::CleanText(record->Child(UserPoint::FishIdPath).GetValue().ToString(),
                                               LeaderboardBoard::MaxFishIdLength);
    p.point = ReadInt64(record->Child(UserPoint::PointPath), std::numeric_limits<int64_t>::min());
    p.timestamp = ReadInt64(record->Child(UserPoint::TimestampPath), 0);
    DataSnapshot data = record->Child(UserPoint::OtherDataPath);
    if (data.Exists() && data.HasChildren()) {
        std::map<std::string, engine::json::Json> extra;
        for (const DataSnapshot& child : data.Children()) {
            if (extra.size() >= LeaderboardBoard::MaxDataEntries) break;
            std::string key = LeaderboardBoard::CleanText(child.Key(), LeaderboardBoard::MaxFishIdLength);
            if (key.empty()) continue;
            // Keys that become equal after cleaning share one entry, and the later value wins.
            extra[key] = CleanDataValue(child.GetValue());
        }
        p.data = std::move(extra);
    }
    return p;
}

// The JSON counterpart of CreatePointFromRecord, but only the user id is required: a missing point
// gets the lowest value and a missing timestamp gets 0.
std::optional<UserPoint> LeaderboardManager::CreatePointFromMap(const engine::json::Json& record) {
    if (!record.is_object() || !record.contains(UserPoint::UserIdPath)) {
        engine::Debug::LogWarning("Invalid record format in UserScore.CreateScoreFromRecord.");
        return std::nullopt;
    }
    // A string is taken without its quotes and other values as their JSON text, so 42 and "42"
    // read alike. The key must exist, so callers check with contains first.
    auto text = [&record](const std::string& key) {
        const auto& v = record.at(key);
        return v.is_string() ? v.get<std::string>() : v.dump();
    };
    auto int64At = [&record, &text](const std::string& key, int64_t fallback) {
        if (!record.contains(key)) return fallback;
        std::string t = text(key);
        int64_t out = 0;
        auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), out);
        return (ec == std::errc() && end == t.data() + t.size() && !t.empty()) ? out : fallback;
    };
    UserPoint p;
    p.userId = text(UserPoint::UserIdPath);
    if (record.contains(UserPoint::UserNamePath))
        p.userName = LeaderboardBoard::CleanText(text(UserPoint::UserNamePath), LeaderboardBoard::MaxNameLength);
    if (record.contains(UserPoint::FishIdPath))
        p.fishId = LeaderboardBoard::CleanText(text(UserPoint::FishIdPath), LeaderboardBoard::MaxFishIdLength);
    p.point = int64At(UserPoint::PointPath, std::numeric_limits<int64_t>::min());
    p.timestamp = int64At(UserPoint::TimestampPath, 0);
    std::map<std::string, engine::json::Json> extra;
    if (record.contains(UserPoint::OtherDataPath) && record.at(UserPoint::OtherDataPath).is_object())
        for (const auto& [k, v] : record.at(UserPoint::OtherDataPath).items()) extra[k] = v;
    // Set even when there are no extras, whereas CreatePointFromRecord assigns data only when the
    // record has children there.
    p.data = std::move(extra);
    return p;
}

// DatabaseOverride, when set, takes the place of the default database for the whole class.
Database& LeaderboardManager::Db() const { return DatabaseOverride ? *DatabaseOverride : Database::DefaultInstance(); }

// The record belongs to UserDataService and may be replaced when the save is reloaded, so callers
// fetch the pointer again after a wait instead of trusting the old one.
UserPoint* LeaderboardManager::RefreshLocalUserData() {
    UserDataService* uds = UserDataService::Instance();
    LocalUserData = uds ? uds->GetMyUserPoint() : nullptr;
    return LocalUserData;
}

void LeaderboardManager::Init() {
    // isInit is set near the end, so an Init that returned early, for lack of a save for instance,
    // can be repeated by a later call.
    if (isInit) return;
    UserDataService* uds = UserDataService::Instance();
    ::UserData* save = uds ? uds->UserData() : nullptr;
    if (!save) {
        engine::Debug::LogError("[Leaderboard] Init without a save record.");
        return;
    }
    // A player without an id gets the device identifier; the record fetched next depends on an id
    // being there.
    if (uds->UID().empty()) uds->SetUserID(engine::SystemInfo::deviceUniqueIdentifier(), save->PlayerName);
    RefreshLocalUserData();
    if (!LocalUserData) return;
    // The save is the source for name and fish; a difference is copied into the board record and
    // marks it for upload.
    if (save->PlayerName != LocalUserData->userName) {
        LocalUserData->userName = save->PlayerName;
        isDirty = true;
    }
    if (!save->FishIdSelected.empty() && save->FishIdSelected != LocalUserData->fishId) {
        LocalUserData->fishId = save->FishIdSelected;
        isDirty = true;
    }

    // The leading :: selects the game's settings class, since platform::cloud has a RemoteConfig
    // of its own.
    const FirebaseConfig& config = ::RemoteConfig::Current();
    maxLeaderboardRecords = config.maxLeaderboardRecords;
    // The limit feeds both the download query and the eviction in ApplyUpload, so a zero or
    // negative setting is replaced by the built-in default.
    if (maxLeaderboardRecords <= 0) {
        engine::Debug::LogWarning("[Leaderboard] maxLeaderboardRecords " + std::to_string(maxLeaderboardRecords) +
                                  " is not a usable limit; using " +
                                  std::to_string(FirebaseConfig{}.maxLeaderboardRecords));
        maxLeaderboardRecords = FirebaseConfig{}.maxLeaderboardRecords;
    }
    maxUserShowned = std::max(0, config.maxLeaderboardUserShown);

    // Week, year and node are chosen once; later calls return at the top and keep using this
    // board.
    currentWeek = DateTimeUtil::CurrentWeekCount();
    currentYear = DateTimeUtil::CurrentWeekYear();
    nodeName = AllScoreDataPathInternal(currentWeek, currentYear);
    dbref = Db().GetReference(nodeName);

    // A special path of the realtime database that reports the client's own connection state, not
    // stored data.
    connectedRef = Db().GetReference(".info/connected");
    // A listener left from an earlier attempt is removed first, so that a change is not handled
    // twice.
    if (connectedListener) connectedRef->RemoveValueChanged(connectedListener);
    connectedListener =
        connectedRef->AddValueChanged([this](const ValueChangedEventArgs& e) { OnConnectedChanged(e); });

    // The save still belongs to another week, so its weekly data is renewed before being sent to
    // the new node.
    if (uds->CurrentWeek() != currentWeek) {
        uds->UpdateNewWeeklyData();
        isDirty = true;
    }
    // Must precede SyncData, which calls Init whenever isInit is false and would otherwise come
    // back here.
    isInit = true;
    SyncData(false);
}

void LeaderboardManager::SyncData(bool force) {
    if (!isDirty && !force) return;
    RefreshLocalUserData();
    if (!isInit) {
        Init();
        engine::Debug::LogError("Need to call Init before Upload Point user");
    }
    if (!LocalUserData || LocalUserData->userId.empty()) {
        RefreshLocalUserData();
        if (!LocalUserData || LocalUserData->userId.empty()) {
            engine::Debug::LogError("Error, could not found UID");
            return;
        }
    }
    // The running upload works on its own copy. isDirty is not touched, so a change marked in the
    // meantime waits for a later sync.
    if (uploadStatus == UploadUserDataStatus::uploading) {
        engine::Debug::Log("UploadMyPoint, is updating !!");
        return;
    }
    if (uploadWaiting) {
        // The waiting upload takes the record as it is when the connection comes; the mark stays until then.
        engine::Debug::Log("UploadMyPoint, is updating !!");
        isDirty = true;
        return;
    }
    isDirty = true; // cleared once the transaction is on its way
    // Cancels a closing scheduled by RequestTurnOffDatabase, which could otherwise cut the
    // connection under this upload.
    TimeoutTurnOff = 0;
    OpenDb();
    // The coroutine needs an active component. isDirty stays set, so the next sync tries again.
    if (!gameObject() || !isActiveAndEnabled()) {
        engine::Debug::LogWarning("[Leaderboard] Upload postponed: the manager is not active.");
        return;
    }
    // Set before the start because the routine clears it itself; set afterwards, it could stay on
    // for good if the routine had already run past its wait.
    uploadWaiting = true;
    StartCoroutine(UploadRoutine());
}

engine::Routine LeaderboardManager::UploadRoutine() {
    // Waits for the connection, for a running operation to finish and for a board reference,
    // checking once per frame.
    while (!(isOn_ && !isLoadingDatabase && dbref)) {
        // A download that finished meanwhile closed the connection: ask for it again.
        if (!isOn_ && !isLoadingDatabase) OpenDb();
        co_await engine::NextFrame();
    }
    uploadWaiting = false;
    // Fetched again after the wait, so the upload carries the latest record and not a pointer from
    // before a reload.
    UserPoint* mine = RefreshLocalUserData();
    if (!mine || mine->userId.empty()) {
        engine::Debug::LogError("Error, could not found UID");
        co_return;
    }
    // The database thread works on this copy only.
    // The shared board gets the player's texts and point within the limits every reader of it applies.
    UserPoint bounded = *mine;
    bounded.userName = LeaderboardBoard::CleanText(mine->userName, LeaderboardBoard::MaxNameLength);
    bounded.fishId = LeaderboardBoard::CleanText(mine->fishId, LeaderboardBoard::MaxFishIdLength);
    // Negative points go up as 0, and so does the lowest-int64 placeholder of an unreadable point.
    bounded.point = std::max<int64_t>(0, mine->point);
    LeaderboardBoard::UploadRecord record;
    record.userId = bounded.userId;
    record.point = bounded.point;
    // The trip through text converts the engine's JSON into the type that Value::FromJson is given
    // here.
    record.entry = Value::FromJson(nlohmann::json::parse(bounded.ToDictionary().dump())).AsMap();
    const int limit = maxLeaderboardRecords;

    // Cleared before the transaction starts, so a change made while it runs sets the mark again
    // and is not taken for sent.
    isDirty = false;
    markedByLostConnection = false;
    // These flags are set before RunTransaction because its completion handler resets them; the
    // other order could overwrite the result.
    isLoadingDatabase = true;
    uploadStatus = UploadUserDataStatus::uploading;
    ++syncCount;
    engine::Ref<LeaderboardManager> self(this);
    // Record and limit are captured by value, since the body runs on the database thread after
    // this coroutine has ended.
    dbref->RunTransaction(
        [record, limit](MutableData& data) { return LeaderboardBoard::AddScoreTransaction(data, record, limit); },
        [self](const TransactionOutcome& outcome) {
            if (auto* m = self.get()) m->OnTransactionDone(outcome);
        });
}

void LeaderboardManager::OnTransactionDone(const TransactionOutcome& outcome) {
    if (outcome.status == platform::cloud::TaskStatus::Faulted) {
        engine::Debug::LogError(outcome.error.message);
        uploadStatus = UploadUserDataStatus::fail;
        isDirty = true; // sent again with the next sync
    } else if (outcome.status == platform::cloud::TaskStatus::Completed) {
        uploadStatus = UploadUserDataStatus::success;
        engine::Debug::Log("Transaction complete.");
        // The mark came from the connection notice and not from a new change, so success may take
        // it back.
        if (markedByLostConnection) isDirty = false; // the record did reach the board
        markedByLostConnection = false;
    } else {
        // Neither failed nor completed, as with a cancellation: the record is marked to be sent
        // again.
        uploadStatus = UploadUserDataStatus::idle;
        isDirty = true;
    }
    CloseDb();
    // Lets a waiting download go on; it finds the connection closed and opens it again itself.
    isLoadingDatabase = false;
}

// False means that the last request is recent and the cached list was announced instead. With
// leaderboardTimeFetch at 60, a call after 20 seconds reuses the list and one after 70 downloads;
// an empty list skips this limit.
bool LeaderboardManager::RefreshPlayerList() {
    if (!isInit) Init();
    if (!dbref) return true;
    float now = engine::Time::realtimeSinceStartup();
    if (timeFetchData) {
        float passed = now - *timeFetchData;
        if (passed < static_cast<float>(::RemoteConfig::Current().leaderboardTimeFetch) && !listUserPoints.empty()) {
            engine::Debug::Log("Database: RefreshPlayerList:: not ready : " + std::to_string(passed));
            OnLeaderBoardUpdate.Invoke();
            return false;
        }
    }
    engine::Debug::Log("Database: RefreshPlayerList");
    timeFetchData = now;
    StartDownload();
    return true;
}

// Downloads regardless of the interval and restarts it, so a RefreshPlayerList soon afterwards
// uses the cache.
void LeaderboardManager::GetPlayerList() {
    if (!isInit) Init();
    if (!dbref) return;
    timeFetchData = engine::Time::realtimeSinceStartup();
    StartDownload();
}

void LeaderboardManager::StartDownload() {
    if (!gameObject() || !isActiveAndEnabled()) {
        engine::Debug::LogWarning("[Leaderboard] Download skipped: the manager is not active.");
        // Announced even though nothing was loaded, so a screen waiting for the event can go on
        // with the cached list.
        OnLeaderBoardUpdate.Invoke();
        return;
    }
    StartCoroutine(DownloadRoutine());
}

engine::Routine LeaderboardManager::DownloadRoutine() {
    ToggleDatabase(true);
    // First wait: lets a running upload or download finish, checking once per second of real time.
    while (isLoadingDatabase || uploadStatus == UploadUserDataStatus::uploading || !dbref) {
        engine::Debug::Log(std::string("[Leaderboard] isLoadingDatabase: ") + BoolText(isLoadingDatabase) +
                           ", uploadStatus: " + StatusName(uploadStatus) + ", dbref: " + BoolText(!dbref));
        co_await engine::WaitForSecondsRealtime(1);
    }
    // Nothing suspends between the end of the wait and this line, so no other coroutine can claim
    // the flag in between.
    isLoadingDatabase = true;
    while (!isOn_ || !dbref) {
        engine::Debug::Log(std::string("[Leaderboard] _isOn: ") + BoolText(isOn_) +
                           ", uploadStatus: " + StatusName(uploadStatus) + ", dbref: " + BoolText(!dbref));
        co_await engine::WaitForSecondsRealtime(1);
        // An upload that finished meanwhile closed the connection: ask for it again.
        ToggleDatabase(true);
    }
    if (getPlayerListQuery && downloadListener) getPlayerListQuery->RemoveValueChanged(downloadListener);
    // The query sorts by ascending point, so the last entries are the highest ones.
    getPlayerListQuery = dbref->OrderByChild(UserPoint::PointPath).LimitToLast(maxLeaderboardRecords);
    // The listener captures this directly, so it has to be removed before the component goes;
    // OnDestroy does that.
    downloadListener =
        getPlayerListQuery->AddValueChanged([this](const ValueChangedEventArgs& e) { OnDownloadAnswer(e); });
}

// userIndex maps a user id to a position in listUserPoints, so the list must not be reordered or
// shortened without rebuilding the index. Sorting is done on pointers in ByPoint for this reason.
void LeaderboardManager::PutRecord(UserPoint record) {
    auto it = userIndex.find(record.userId);
    if (it != userIndex.end()) {
        listUserPoints[it->second] = std::move(record);
    } else {
        // The id and the position are taken before the push, which moves the record away and
        // lengthens the list.
        userIndex.emplace(record.userId, listUserPoints.size());
        listUserPoints.push_back(std::move(record));
    }
}

void LeaderboardManager::OnDownloadAnswer(const ValueChangedEventArgs& e) {
    // A value listener keeps firing on later changes; removing it on the first answer turns it
    // into a single read.
    if (getPlayerListQuery && downloadListener) getPlayerListQuery->RemoveValueChanged(downloadListener);
    downloadListener = 0;
    if (e.databaseError) {
        engine::Debug::Log("[Leaderboard] DatabaseError: " + e.databaseError->message);
        // A waiting screen still gets its answer (from whatever is cached).
        CloseDb();
        isLoadingDatabase = false;
        OnLeaderBoardUpdate.Invoke();
        return;
    }
    RefreshLocalUserData();
    const std::string myId = LocalUserData ? LocalUserData->userId : std::string();
    foundPlayerInLeaderboard = false;
    std::optional<UserPoint> boardMine;
    for (const DataSnapshot& child : e.snapshot.Children()) {
        if (!child.HasChild(UserPoint::UserIdPath)) {
            engine::Debug::LogError("Bad data in sample.");
            continue;
        }
        std::optional<UserPoint> p = CreatePointFromRecord(&child);
        if (!p) continue;
        if (p->userId.empty()) {
            engine::Debug::Log("UID is null ");
            continue;
        }
        if (!myId.empty() && p->userId == myId) {
            foundPlayerInLeaderboard = true;
            // Copied before PutRecord takes the record over.
            boardMine = *p;
        }
        PutRecord(std::move(*p));
    }
    engine::Debug::Log("UserCount: " + std::to_string(listUserPoints.size()));
    // The board can be ahead of the save, for example 120 against a local 80; the higher point and
    // its timestamp are then handed to the save. An equal or lower board point changes nothing.
    if (foundPlayerInLeaderboard && boardMine && LocalUserData && boardMine->point > LocalUserData->point) {
        if (UserDataService* uds = UserDataService::Instance())
            uds->SyncLeaderboardData(boardMine->point, boardMine->timestamp);
    }
    // The connection and the loading flag are released before the event, so a listener that starts
    // another request is not held up by this one.
    CloseDb();
    isLoadingDatabase = false;
    OnLeaderBoardUpdate.Invoke();
    engine::Debug::Log("[Leaderboard] OnLeaderBoardUpdate.");
}

void LeaderboardManager::OnConnectedChanged(const ValueChangedEventArgs& e) {
    isLoadingDatabase = false;
    std::string text = e.snapshot.GetValue().ToString();
    engine::Debug::Log("[Leaderboard] ToggleOnOff_Change: " + text);
    // The connection state is a boolean that reads as "True" in text form; any other value counts
    // as disconnected.
    if (text == "True") {
        SetIsOn(true);
    } else {
        SetIsOn(false);
        // When the record is already dirty, the mark belongs to a newer change.
        // markedByLostConnection then stays off, so the success of this upload does not erase that
        // change.
        if (uploadStatus == UploadUserDataStatus::uploading && !isDirty) {
            // Its answer may never come. The notice may also be a late one from the connection
            // closed before this upload opened its own: then the upload's success takes the mark back.
            isDirty = true;
            markedByLostConnection = true;
        }
        uploadStatus = UploadUserDataStatus::idle;
    }
}

namespace {
// The pointers refer into the given list and hold only until it changes. The stable sort keeps
// records with equal points in list order.
std::vector<const UserPoint*> ByPoint(const std::vector<UserPoint>& list) {
    std::vector<const UserPoint*> out;
    out.reserve(list.size());
    for (const UserPoint& p : list) out.push_back(&p);
    std::stable_sort(out.begin(), out.end(),
                     [](const UserPoint* a, const UserPoint* b) { return a->point > b->point; });
    return out;
}
} // namespace

// Read from the save each time: the record object is replaced when the save is reloaded.
std::string LeaderboardManager::MyId() const {
    UserDataService* uds = UserDataService::Instance();
    return uds ? uds->UID() : std::string();
}

// The rank counts from zero: with points 30, 50 and 40, the player holding 40 gets 1. Without an
// id, or when the player is not in the list, the result is -1.
int LeaderboardManager::GetMyUserRanking() const {
    const std::string id = MyId();
    if (id.empty()) return -1;
    auto sorted = ByPoint(listUserPoints);
    for (size_t i = 0; i < sorted.size(); ++i)
        if (sorted[i]->userId == id) return static_cast<int>(i);
    return -1;
}

std::vector<UserPoint> LeaderboardManager::GetAllUsersData() const {
    engine::Debug::Log("UserCount BeforeGetData " + std::to_string(listUserPoints.size()) +
                       ", maxUserShowned: " + std::to_string(maxUserShowned));
    std::vector<UserPoint> out;
    for (const UserPoint* p : ByPoint(listUserPoints)) {
        // Checked before adding, so a limit of 0 gives an empty list.
        if (static_cast<int>(out.size()) >= maxUserShowned) break;
        out.push_back(*p);
    }
    return out;
}

// The pointer leads into listUserPoints, so callers should not keep it across a download, which
// may move or overwrite the records.
const UserPoint* LeaderboardManager::GetMyUserData() const {
    auto it = userIndex.find(MyId());
    return it == userIndex.end() ? nullptr : &listUserPoints[it->second];
}

std::string LeaderboardManager::GetMyUserId() {
    if (!LocalUserData) RefreshLocalUserData();
    return LocalUserData ? LocalUserData->userId : std::string();
}

void LeaderboardManager::OpenDb() {
    if (!dbref || isOn_) return;
    // isOn_ records the request at once, before the network has answered; OnConnectedChanged
    // corrects it later if the connection is not there.
    SetIsOn(true);
    Db().GoOnline();
}

void LeaderboardManager::CloseDb() {
    if (!dbref || !isOn_) return;
    SetIsOn(false);
    Db().GoOffline();
}

void LeaderboardManager::ToggleDatabase(bool isActive) {
    if (isActive) {
        TimeoutTurnOff = 0;
        OpenDb();
    } else {
        CloseDb();
    }
}

// Starts a delayed closing that Update counts down. ToggleDatabase(true) and SyncData cancel it by
// resetting the time to 0.
void LeaderboardManager::RequestTurnOffDatabase() {
    if (isOn_) TimeoutTurnOff = MaxTimeoutTurnOff;
}

void LeaderboardManager::Update() {
    // Unscaled time keeps both timers running while the game is paused through its time scale.
    float dt = engine::Time::unscaledDeltaTime();
    if (TimeoutTurnOff > 0) {
        TimeoutTurnOff -= dt;
        if (TimeoutTurnOff <= 0) CloseDb();
    }
    if (isLoadingDatabase) {
        LoadingTimeDatabase += dt;
        // Frees the flag when an operation gets no answer, so waiting coroutines are not blocked
        // by it forever. An upload still marked as running may have been lost, so its record
        // becomes dirty again.
        if (LoadingTimeDatabase >= MaxLoadingTimeDatabase) {
            LoadingTimeDatabase = 0;
            isLoadingDatabase = false;
            if (uploadStatus == UploadUserDataStatus::uploading) isDirty = true;
            engine::Debug::Log("[Leaderboard] Database Still loading, please check ");
        }
    } else {
        LoadingTimeDatabase = 0;
    }
}

// Goes offline directly, whatever isOn_ says.
void LeaderboardManager::OnApplicationQuit() { Db().GoOffline(); }

void LeaderboardManager::Awake() {
    engine::Ref<LeaderboardManager> self(this);
    recordChanged_ = UserDataService::LeaderboardRecordChanged.Add([self](bool syncNow) {
        auto* lb = self.get();
        if (!lb) return;
        // The mark has to come first, because SyncData(false) returns at once for a clean record.
        lb->SetDirty();
        if (syncNow) lb->SyncData(false);
    });
}

// The handlers are detached here so that later notices do not reach a destroyed component; a
// listener id of 0 stands for none.
void LeaderboardManager::OnDestroy() {
    UserDataService::LeaderboardRecordChanged.Remove(recordChanged_);
    recordChanged_ = 0;
    if (connectedRef && connectedListener) connectedRef->RemoveValueChanged(connectedListener);
    connectedListener = 0;
    if (getPlayerListQuery && downloadListener) getPlayerListQuery->RemoveValueChanged(downloadListener);
    downloadListener = 0;
}
