#pragma once
#include <memory>
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "engine/storage/PlayerPrefs.h"
#include "framework/GameData/StorageDataBase.h"
#include "framework/Utils/SingletonMono.h"

namespace Korvalkit::GameData {

// Loads the save record at start-up (or makes a new one) and writes it back when marked changed:
// every 5 s of game time outside a match, on pause, on quit, or on request.
template <class T1, class T2>
class UserDataServiceBase : public SingletonMono<T1> {
public:
    static inline const std::string USER_DATA_PREF = "USER_DATA_PREF";
    engine::Event<> OnUserDataChanged;

    T2* UserData() const { return userData.get(); }
    bool IsNewUser() const { return isNewUser; }
    bool IsInitedFlag() const { return isInited; }
    int currentQuality = 0;
    float timeShowFullAds = 0;
    float timer = 0;
    float saveInterval = 5;
    bool isNewUser = false;

    void SetDirty() { isDirty = true; }
    bool IsDirty() const { return isDirty; }

    virtual bool GamePlayIsPlaying() const { return false; }

    void OnApplicationPause(bool pause) override {
        if (pause) Save(false);
    }
    void OnApplicationQuit() override { Save(false); }

    void Update() override {
        timer += engine::Time::deltaTime();
        if (timer > saveInterval) {
            if (!GamePlayIsPlaying()) Save(false);
            timer = 0;
        }
    }

    virtual void CreateNewUserData() {
        userData = std::make_unique<T2>();
        isNewUser = true;
    }

    virtual engine::Routine Init() {
        userData = Korvalkit::Utils::StorageDataBase::LoadData<T2>(USER_DATA_PREF);
        if (!userData) CreateNewUserData();
        co_await engine::EndOfFrame();
        isInited = true;
    }

    // Writes when dirty or forced, and flushes the store so the write reaches disk. A write that
    // fails keeps the record marked changed, so the next save tries again.
    virtual void Save(bool force) {
        if (!userData || (!isDirty && !force)) return;
        isDirty = false;
        std::string json = Korvalkit::Utils::StorageDataBase::ToJSonString(*userData);
        engine::PlayerPrefs::SetString(USER_DATA_PREF, json);
        if (!engine::PlayerPrefs::Save()) {
            isDirty = true;
            engine::Debug::LogError("[UserDataService] the record could not be saved; it stays marked changed");
            return;
        }
        // The record can be large (and holds the player's own texts): the line says how much, not what.
        engine::Debug::Log("-----> save! " + std::to_string(json.size()) + " bytes");
    }

protected:
    std::unique_ptr<T2> userData;
    bool isInited = false;
    bool isDirty = false;
};

} // namespace Korvalkit::GameData
