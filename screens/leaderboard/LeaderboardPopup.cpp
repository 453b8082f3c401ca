/*
 * Loads the ranking in steps and shows it beside a countdown. Show turns the database on and
 * starts a sync; Update then polls until the manager is idle, requests the player list and polls
 * again, with loading_ and pollWait_ carrying the sequence from frame to frame. The rows are
 * filled by FinishLoadingLeaderboard, which runs on the manager's event or on the
 * OnLeaderboardUpdated message. Each source has its own subscription, and both must be dropped
 * when the popup goes away. RegisterTemplate supplies the row template by name and the objects
 * that the other methods switch and fill.
 */
#include "screens/leaderboard/LeaderboardPopup.h"

#include <algorithm>

#include "data/user/DateTimeUtil.h"
#include "data/user/UserDataService.h"
#include "engine/core/Debug.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"
#include "framework/GUI/GUIManagerBase.h"
#include "framework/GUI/GUIName.h"
#include "screens/common/FishPortrait.h"
#include "screens/common/ScreenKit.h"
#include "services/leaderboard/LeaderboardManager.h"

using namespace engine;
using namespace engine::ui;
using Korvalkit::GUI::GUIManagerBase;
using Korvalkit::GUI::GUIName;
using Palette = ScreenKit::Palette;

namespace {

constexpr float kPollSeconds = 1.f;
constexpr const char* kItemTemplate = "LeaderboardItem";

// Gives null when there is no valid manager, so callers test the result each time.
LeaderboardManager* Board() { return LeaderboardManager::IsInstanceValid() ? LeaderboardManager::Instance() : nullptr; }

void SetActive(const Ref<GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}

} // namespace

// ---- row ---------------------------------------------------------------------------------------

void LeaderboardData::Init(const UserPoint& record, int place) {
    mData = record;
    if (txtUserName) ScreenKit::FitOneLine(txtUserName.get(), record.userName);
    if (txtPoint) txtPoint->SetText(ScreenKit::FormatN0(record.point));
    // Places count from 0 and a negative one means unranked: -1 gives "--" and 4 gives "5". Place
    // 0 also gets "--" here and relies on the medal branch below to become "1".
    if (txtRank) txtRank->SetText(place <= 0 ? "--" : std::to_string(place + 1));
    if (!ListIconRank.empty() && txtRank && txtUserName && txtPoint) {
        bool medal = place >= 0 && place <= 2;
        // Sets each medal, not just the matching one, so a row given a new record loses its old
        // medal. Place 1 turns icon 1 white and the others transparent.
        for (size_t i = 0; i < ListIconRank.size(); ++i)
            if (ListIconRank[i])
                ListIconRank[i]->color = medal && static_cast<int>(i) == place ? Color::white() : Color(0, 0, 0, 0);
        Color nameColor = Color::white();
        // The medal carries its place in dark ink; other places are white on the row.
        txtRank->color = medal ? ScreenKit::Palette::Deep() : Color::white();
        if (medal) {
            // Needed for place 0, whose label was written as "--" above.
            txtRank->SetText(std::to_string(place + 1));
            if (static_cast<size_t>(place) < ListColorRank.size())
                nameColor = ListColorRank[static_cast<size_t>(place)];
        }
        txtUserName->color = nameColor;
        txtPoint->color = nameColor;
    }
    if (avatarUser) {
        // The search includes inactive objects, because the avatar may have been switched off by
        // an earlier Init and must be found again to come back.
        auto* portrait = avatarUser->GetComponentInChildren<FishPortrait>(true);
        bool shown = portrait && portrait->Show(record.fishId);
        avatarUser->gameObject()->SetActive(shown);
    }
}

// ---- screen ------------------------------------------------------------------------------------

bool LeaderboardPopup::Show(const Korvalkit::GUI::GUIParams& parameter) {
    if (!parameter.empty()) {
        // The pointer form of any_cast gives null for a parameter of another type instead of
        // throwing, and data then keeps its old value.
        const auto* item = std::any_cast<std::shared_ptr<Data>>(&parameter.front());
        if (item) data = *item;
    }
    // The loading view stays up until FinishLoadingLeaderboard swaps the two objects.
    SetActive(LoadingPointGo, true);
    SetActive(LeaderboardGo, false);
    isFinishLoadingLeaderboard = false;
    if (auto* board = Board()) {
        board->ToggleDatabase(true);
        board->SyncData(false);
        loading_ = Loading::WaitUpload;
        // No wait at first, so the next Update already asks the manager whether it is busy.
        pollWait_ = 0;
    }
    // The week shown is the one of the opening; the text is written now and on every frame.
    resetTarget_ = DateTimeUtil::GetLastDayOfWeek(DateTimeUtil::UtcNow(), DateTimeUtil::DayOfWeek::Monday);
    WriteCountdown();
    return GUIBase::Show(parameter);
}

void LeaderboardPopup::Hide(const Korvalkit::GUI::GUIParams& parameter) {
    // Hiding ends the polling as well as the event; a load still under way no longer fills the
    // rows through this handler.
    DropBoardHandler();
    loading_ = Loading::Idle;
    GUIBase::Hide(parameter);
}

void LeaderboardPopup::OnBeginShowing() {
    GUIBase::OnBeginShowing();
    // A nonzero busSub_ means already subscribed, so a repeated call does not add a second
    // handler.
    if (!MessageBus::IsInstanceValid() || busSub_) return;
    Ref<LeaderboardPopup> self(this);
    busSub_ = MessageBus::Instance()->Subscribe(MessageBusType::OnLeaderboardUpdated, [self](const Message&) {
        if (self) self->FinishLoadingLeaderboard();
    });
}

void LeaderboardPopup::OnBeginHidding() {
    if (busSub_ && MessageBus::IsInstanceValid())
        MessageBus::Instance()->Unsubscribe(MessageBusType::OnLeaderboardUpdated, busSub_);
    // Zero marks the subscription as gone, which lets the next OnBeginShowing subscribe again.
    busSub_ = 0;
    GUIBase::OnBeginHidding();
}

void LeaderboardPopup::OnDestroy() {
    // Covers a popup destroyed while still open, when the hiding steps may not have run. Both ids
    // are zero after a normal close, so nothing is removed twice.
    DropBoardHandler();
    if (busSub_ && MessageBus::IsInstanceValid())
        MessageBus::Instance()->Unsubscribe(MessageBusType::OnLeaderboardUpdated, busSub_);
    busSub_ = 0;
}

void LeaderboardPopup::DropBoardHandler() {
    if (boardConn_ && LeaderboardManager::IsInstanceValid())
        LeaderboardManager::Instance()->OnLeaderBoardUpdate.Remove(boardConn_);
    boardConn_ = 0;
}

void LeaderboardPopup::Update() {
    GUIBase::Update();
    WriteCountdown();
    // The countdown above runs in every state; from here on only a load in progress matters.
    // WaitUpload leads to WaitList and then to Idle, and each step waits for the manager to be
    // free.
    if (loading_ == Loading::Idle) return;
    auto* board = Board();
    if (!board) {
        loading_ = Loading::Idle;
        return;
    }
    // The manager is asked again once a second while it is busy.
    pollWait_ -= Time::unscaledDeltaTime();
    if (pollWait_ > 0) return;
    if (board->IsLoadingDatabase()) {
        pollWait_ = kPollSeconds;
        return;
    }
    if (loading_ == Loading::WaitUpload) {
        // Show can run again without a Hide between, so the old connection goes first; otherwise
        // one update would fill the list twice.
        DropBoardHandler();
        Ref<LeaderboardPopup> self(this);
        boardConn_ = board->OnLeaderBoardUpdate.Add([self] {
            if (self) self->FinishLoadingLeaderboard();
        });
        // Called after the handler is added, so an update raised during the call is not missed.
        board->RefreshPlayerList();
        loading_ = Loading::WaitList;
        // The next frame checks at once, and the one-second wait starts only if the manager is
        // then busy.
        pollWait_ = 0;
        return;
    }
    // Records that the request is over. It fills no rows; those come through
    // FinishLoadingLeaderboard.
    isFinishLoadingLeaderboard = true;
    loading_ = Loading::Idle;
}

void LeaderboardPopup::FinishLoadingLeaderboard() {
    auto* board = Board();
    if (!board) return;
    // The rows read from this member, so it must be replaced before the list is told its new
    // count.
    listusers = board->GetAllUsersData();
    SetActive(LoadingPointGo, false);
    SetActive(LeaderboardGo, true);
    int count = static_cast<int>(listusers.size());
    if (ListGlobal) {
        // InitListView runs once per popup; later updates change the count and redraw the rows on
        // show. The callback reads listusers when a row is asked for, so it needs no replacing
        // when the records change.
        if (!isInit) {
            Ref<LeaderboardPopup> self(this);
            ListGlobal->InitListView(count, [self](LoopScrollView* view, int index, int, int) -> LoopItem* {
                // An index outside the current records gets no row, which also covers a list that
                // has become shorter.
                if (!self || index < 0 || index >= static_cast<int>(self->listusers.size())) return nullptr;
                auto* row = dynamic_cast<LeaderboardData*>(view->NewListViewItem(kItemTemplate));
                if (row) row->Init(self->listusers[static_cast<size_t>(index)], index);
                return row;
            });
            isInit = true;
        } else {
            ListGlobal->SetListItemCount(count, true);
            ListGlobal->RefreshAllShownItem();
        }
    }
    if (MyUserData && UserDataService::Instance()) {
        // The own row stays as it was when there is no record. The ranking follows the same rule
        // as the list: from 0, with a negative value shown as "--".
        if (UserPoint* mine = UserDataService::Instance()->GetMyUserPoint())
            MyUserData->Init(*mine, board->GetMyUserRanking());
    }
    Debug::Log("[Leaderboard] rows shown: " + std::to_string(count));
}

void LeaderboardPopup::OnCloseClick() {
    // Pairs with the ToggleDatabase(true) in Show. The hiding itself goes through the GUI manager.
    if (auto* board = Board()) board->ToggleDatabase(false);
    if (auto* gui = GUIManagerBase::instance()) gui->HideGUI(GUIName::GUI_LeaderboardHandler, {});
}

std::string LeaderboardPopup::CountdownText(const DateTime& target, const DateTime& now) {
    // Each unit is cut from what the larger one leaves. With 200000 seconds left: 2 days leave
    // 27200, which is 7 hours; 200000 % 3600 is 2000, which is 33 minutes and 20 seconds, so "2D
    // 7H 33M 20S".
    int64_t left = std::max<int64_t>(0, now.SecondsUntil(target));
    return "RANKING RESET: " + std::to_string(left / 86400) + "D " + std::to_string(left % 86400 / 3600) + "H " +
           std::to_string(left % 3600 / 60) + "M " + std::to_string(left % 60) + "S";
}

void LeaderboardPopup::WriteCountdown() {
    if (timerLeaderboard) timerLeaderboard->SetText(CountdownText(resetTarget_, DateTimeUtil::UtcNow()));
}

// ---- template ----------------------------------------------------------------------------------

namespace {

// A row: place or medal on the left, the fish, the name and the points.
LeaderboardData* BuildRow(GameObject* go, float width, Color background) {
    auto* row = go->AddComponent<LeaderboardData>();
    Transform* r = go->transform();
    ScreenKit::Panel(r, "Bg", {0, 0}, {width, 116}, background, 28);
    const Color medals[] = {Palette::Gold(), Color::FromBytes(200, 210, 220), Color::FromBytes(205, 127, 50)};
    for (int i = 0; i < 3; ++i) {
        // The medal's metal is its tint; Init switches it on and off by its colour.
        Image* medal = ScreenKit::Disc(r, "Medal" + std::to_string(i + 1), {-width / 2 + 70, 0}, 84, Color(0, 0, 0, 0));
        // Tint and colour are separate here: Init writes only the colour, so the metal survives
        // being hidden and shown.
        medal->tint = medals[i];
        row->ListIconRank.emplace_back(medal);
        row->ListColorRank.push_back(medals[i]);
    }
    row->txtRank.Reset(ScreenKit::Label(r, "txtRank", {-width / 2 + 70, 0}, {110, 80}, 44, Palette::Text()));
    Image* avatar = ScreenKit::Disc(r, "avatarUser", {-width / 2 + 185, 0}, 96, Palette::Shallow());
    // Init looks for this portrait among the avatar's children and hides the whole disc without
    // it.
    FishPortrait::Create(avatar->transform(), "Fish", {0, 0}, {86, 64});
    row->avatarUser.Reset(avatar);
    // 250 is kept free on each side, for medal and fish on the left and points on the right. At
    // width 840 the name gets 340 and its centre falls at -420 + 250 + 170 = 0.
    float nameWidth = width - 250 - 250;
    Text* name =
        ScreenKit::Label(r, "txtUserName", {-width / 2 + 250 + nameWidth / 2, 0}, {nameWidth, 80}, 44, Palette::Text());
    name->alignment = engine::ui::TextAnchor::MiddleLeft;
    row->txtUserName.Reset(name);
    Text* point = ScreenKit::Label(r, "txtPoint", {width / 2 - 130, 0}, {230, 80}, 44, Palette::Text());
    point->alignment = engine::ui::TextAnchor::MiddleRight;
    row->txtPoint.Reset(point);
    return row;
}

} // namespace

void LeaderboardPopup::RegisterTemplate() {
    // The list asks for rows by this name, and its callback expects a LeaderboardData on the
    // object, which BuildRow adds.
    engine::RegisterTemplate(kItemTemplate, [](Transform* parent) {
        GameObject* go = CreateUIObject(kItemTemplate, parent);
        RectOf(go)->SetSizeDelta({840, 116});
        BuildRow(go, 840, Palette::Sea());
        return go;
    });
    engine::RegisterTemplate(TemplateName, [](Transform* parent) {
        GameObject* root = ScreenKit::ScreenRoot(TemplateName, parent, 50);
        auto* s = root->AddComponent<LeaderboardPopup>();
        Transform* r = root->transform();
        ScreenKit::Backdrop(r, "Dimmer", Palette::Dim());
        Transform* card = ScreenKit::Panel(r, "Card", {0, 0}, {920, 1560}, Palette::Deep(), 56)->transform();
        ScreenKit::Label(card, "Title", {0, 690}, {640, 110}, 72, Palette::Gold(), "LEADERBOARD");
        ScreenKit::MakeButton(
            card, "OnCloseClick", {400, 700}, {100, 100}, Palette::Red(), "CLOSE_X", [s] { s->OnCloseClick(); }, 50);
        Text* timer = ScreenKit::Label(card, "timerLeaderboard", {0, 600}, {840, 70}, 40, Palette::Sand());
        // With best fit on, the text could change size as the digits change.
        timer->resizeTextForBestFit = false;
        s->timerLeaderboard.Reset(timer);

        Image* listPanel = ScreenKit::Panel(card, "LeaderboardGo", {0, 40}, {860, 1040}, Palette::Card(), 36);
        // Cuts off rows that scroll past the panel's edge.
        listPanel->gameObject()->AddComponent<Mask>();
        auto* list = listPanel->gameObject()->AddComponent<LoopScrollView>();
        GameObject* content = CreateUIObject("Content", listPanel->transform());
        RectOf(content)->SetSizeDelta({860, 1040});
        list->content.Reset(RectOf(content));
        list->viewport.Reset(RectOf(listPanel));
        // Must match the size set in the row template. With the spacing, a row takes 128 units, so
        // about eight fit in the 1040 of the panel.
        list->itemSize = {840, 116};
        list->spacing = {0, 12};
        list->paddingStart = 12;
        s->ListGlobal.Reset(list);
        s->LeaderboardGo.Reset(listPanel->gameObject());

        GameObject* loading = CreateUIObject("LoadingPointGo", card);
        for (int i = 0; i < 3; ++i)
            ScreenKit::Disc(loading->transform(), "Dot", {-80.f + 80.f * i, 40}, 44, Palette::Shallow());
        ScreenKit::Label(loading->transform(), "Caption", {0, -60}, {600, 80}, 44, Palette::Text(), "LOADING");
        s->LoadingPointGo.Reset(loading);

        GameObject* mine = CreateUIObject("MyUserData", card);
        RectOf(mine)->SetSizeDelta({860, 116});
        RectOf(mine)->SetAnchoredPosition({0, -600});
        // The own row is built like the list rows but stands outside the list, so it stays in view
        // while the list scrolls.
        s->MyUserData.Reset(BuildRow(mine, 860, Palette::Button()));
        return root;
    });
}
