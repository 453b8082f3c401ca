#pragma once
#include <memory>
#include <string>
#include <vector>

#include "data/screens/LeaderboardPopupData.h"
#include "data/user/UserPoint.h"
#include "engine/core/DateTime.h"
#include "engine/core/Event.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ScrollView.h"
#include "framework/GUI/GUIBase.h"
#include "framework/GUI/GUIHandlerBase.h"
#include "framework/Utils/MessageBus.h"

// One row of the board: place or medal, name, points and the fish.
class LeaderboardData : public engine::ui::LoopItem {
public:
    engine::Ref<engine::ui::Text> txtRank, txtUserName, txtPoint;
    engine::Ref<engine::ui::Image> avatarUser;
    std::vector<engine::Ref<engine::ui::Image>> ListIconRank;
    std::vector<engine::Color> ListColorRank;
    UserPoint mData;

    void Init(const UserPoint& record, int place);
    void LoadUserAvatar() {}
};

// The week's best records, the player's own row and the countdown to the Monday reset.
class LeaderboardPopup : public Korvalkit::GUI::GUIBase {
public:
    using Data = LeaderboardPopupData;

    engine::Ref<engine::GameObject> LoadingPointGo, LeaderboardGo;
    engine::Ref<engine::ui::LoopScrollView> ListGlobal;
    engine::Ref<LeaderboardData> MyUserData;
    engine::Ref<engine::ui::Text> timerLeaderboard;

    std::shared_ptr<Data> data;
    bool isInit = false;
    std::vector<UserPoint> listusers;
    bool isFinishLoadingLeaderboard = false;

    bool Show(const Korvalkit::GUI::GUIParams& parameter) override;
    void Hide(const Korvalkit::GUI::GUIParams& parameter) override;
    void OnBeginShowing() override;
    void OnBeginHidding() override;
    void Update() override;
    void OnDestroy() override;

    void OnCloseClick();
    // The back key closes the board, as its close button does.
    void OnBackKeyAndroid() override { OnCloseClick(); }
    void OnClickLoginFacebook() {}
    void FinishLoadingLeaderboard();
    // "RANKING RESET: {0}D {1}H {2}M {3}S" for the time left, held at zero past the reset.
    static std::string CountdownText(const engine::DateTime& target, const engine::DateTime& now);
    const engine::DateTime& ResetTarget() const { return resetTarget_; }

    static constexpr const char* TemplateName = "LeaderboardPopup";
    static void RegisterTemplate();

private:
    enum class Loading { Idle, WaitUpload, WaitList };
    void DropBoardHandler();
    void WriteCountdown();

    Loading loading_ = Loading::Idle;
    float pollWait_ = 0;
    engine::DateTime resetTarget_;
    engine::Event<>::Connection boardConn_ = 0;
    MessageBus::Subscription busSub_ = 0;
};

class LeaderboardHandler : public Korvalkit::GUI::GUIHandlerBase {};
