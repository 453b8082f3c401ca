#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "data/config/FirebaseConfig.h"
#include "data/user/DateTimeUtil.h"
#include "data/user/UserPoint.h"
#include "engine/core/Debug.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "framework/Utils/SingletonMono.h"
#include "platform/cloud/Database.h"
#include "services/leaderboard/LeaderboardBoard.h"

// Extra information handed with a weekly top list; nothing raises these yet.
struct TopPointArgs {
    engine::DateTime StartDate;
    engine::DateTime EndDate;
    std::vector<UserPoint> TopPoints;
};
struct UserPointArgs {
    UserPoint userPoint;
    std::string Message;
};

// The weekly cloud leaderboard: uploads the player's record through a transaction on this week's
// node, downloads the best records, ranks the player, and keeps the connection online only while needed.
class LeaderboardManager : public SingletonMono<LeaderboardManager> {
public:
    enum class UploadUserDataStatus { idle = 0, uploading = 1, playerFetching = 2, success = 3, fail = 4 };

    static inline const std::string AllScoreDataPath = "leaderboard_week";

    // The database to use; null: the SDK's default instance.
    static inline platform::cloud::Database* DatabaseOverride = nullptr;

    engine::Event<> OnLeaderBoardUpdate;

    static engine::DateTime UtcNow() { return DateTimeUtil::UtcNow(); }
    static int64_t CurrentTimestamp() { return DateTimeUtil::CurrentTimestamp(); }
    static int CurrentWeekCount() { return DateTimeUtil::CurrentWeekCount(); }

    void Init();
    void SetDirty() {
        isDirty = true;
        markedByLostConnection = false;
    }
    bool IsDirty() const { return isDirty; }
    void SyncData(bool force);
    bool RefreshPlayerList();
    void GetPlayerList();

    int GetMyUserRanking() const;
    std::vector<UserPoint> GetAllUsersData() const;
    const UserPoint* GetMyUserData() const;
    std::string GetMyUserId();

    void ToggleDatabase(bool isActive);
    void RequestTurnOffDatabase();
    void UpdateHighestPoint() { isNeedUpPoint = true; }

    UploadUserDataStatus UploadStatus() const { return uploadStatus; }
    bool IsInit() const { return isInit; }
    bool IsLoadingDatabase() const { return isLoadingDatabase; }
    bool isOn() const { return isOn_; }
    bool FoundPlayerInLeaderboard() const { return foundPlayerInLeaderboard; }
    int MaxLeaderboardRecords() const { return maxLeaderboardRecords; }
    int MaxUserShowned() const { return maxUserShowned; }
    const std::string& NodeName() const { return nodeName; }

    // "leaderboard_week_<week>_<year>".
    static std::string AllScoreDataPathInternal(int week, int year);
    // One downloaded child as a record with its shown texts cleaned, or none when it has no
    // "userId" or no "point".
    static std::optional<UserPoint> CreatePointFromRecord(const platform::cloud::DataSnapshot* record);
    // The same from a record in its database map form ("userId" required; nothing in the game uses it).
    static std::optional<UserPoint> CreatePointFromMap(const engine::json::Json& record);

    float TimeoutTurnOff = 0;
    float MaxTimeoutTurnOff = 5;
    float LoadingTimeDatabase = 0;
    float MaxLoadingTimeDatabase = 45;
    int syncCount = 0; // uploads started

    // Follows the save service's changes of the player's entry while it lives.
    void Awake() override;
    void Update() override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

private:
    platform::cloud::Database& Db() const;
    void SetIsOn(bool value) {
        if (isOn_ != value) isOn_ = value;
    }
    void OpenDb();
    void CloseDb();
    UserPoint* RefreshLocalUserData();
    std::string MyId() const;
    void StartDownload();
    engine::Routine UploadRoutine();
    engine::Routine DownloadRoutine();
    void OnTransactionDone(const platform::cloud::TransactionOutcome& outcome);
    void OnDownloadAnswer(const platform::cloud::ValueChangedEventArgs& e);
    void OnConnectedChanged(const platform::cloud::ValueChangedEventArgs& e);
    void PutRecord(UserPoint record);

    bool isInit = false;
    bool isLoadingDatabase = false;
    engine::Event<bool>::Connection recordChanged_ = 0;
    int maxLeaderboardRecords = 1000;
    int maxUserShowned = 50;
    UserPoint* LocalUserData = nullptr;
    int currentYear = -1;
    int currentWeek = -1;
    std::string nodeName;
    std::optional<platform::cloud::DatabaseReference> dbref;
    bool isOn_ = false;
    std::optional<float> timeFetchData;
    UploadUserDataStatus uploadStatus = UploadUserDataStatus::idle;
    bool foundPlayerInLeaderboard = false;
    bool isDirty = false;
    bool isNeedUpPoint = false;
    bool uploadWaiting = false;          // an upload routine is waiting for the connection
    bool markedByLostConnection = false; // the only reason for isDirty is a disconnect during the upload
    std::optional<platform::cloud::Query> getPlayerListQuery;
    platform::cloud::ListenerHandle downloadListener = 0;
    platform::cloud::ListenerHandle connectedListener = 0;
    std::optional<platform::cloud::DatabaseReference> connectedRef;
    // Every record seen this run, in the order it first arrived.
    std::vector<UserPoint> listUserPoints;
    std::map<std::string, size_t> userIndex;
};
