#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/config/BotConfig.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "framework/GUI/GUIBase.h"
#include "framework/GUI/GUIHandlerBase.h"

// One opponent row of the matching screen: a spinner that gives way, after its own delay, to the
// opponent's flag and name.
class RandomPlayerChild : public engine::Component {
public:
    static constexpr const char* TemplateName = "RandomPlayerChild";

    engine::Ref<engine::GameObject> LoadingGo, WaitingGo;
    engine::Ref<engine::ui::Image> FlagImage;
    engine::Ref<engine::ui::Text> PlayerNameText;
    // The flag picture shown (drawn as its colour and code until flag pictures ship).
    std::string flagName;

    // Spinner on, flag and name hidden; reveals after `timeAppear` seconds and then calls back once.
    void Init(const std::string& countryCode, const std::string& playerName, float timeAppear,
              std::function<void()> onCompleteCallback);
    // Reveals at once (the network was lost); a row that already revealed does nothing.
    void ForceStop();
    bool IsStopped() const { return isStop; }
    void Update() override;

private:
    void Reveal();
    float currentTime = 0;
    engine::Vector3 angle;
    bool isStop = true;
    std::function<void()> onComplete;
};

/*
 * The matching screen: before an online match it pretends to look for opponents, one row per bot
 * name the match drew, and calls OnCompleted once when every row of this show has revealed.
 */
class RandomNationality : public Korvalkit::GUI::GUIBase {
public:
    struct Data {
        std::vector<NameInfo> botNames;
        std::function<void()> OnCompleted;
    };
    static constexpr const char* TemplateName = "RandomNationality";
    static constexpr float MinAppear = 0.25f, MaxAppear = 2.5f;

    engine::Ref<engine::ui::Text> TitleText;
    engine::Ref<engine::Transform> PlayerParent;
    std::string PlayerPrefab = RandomPlayerChild::TemplateName;

    bool Show(const Korvalkit::GUI::GUIParams& parameter) override;
    void Hide(const Korvalkit::GUI::GUIParams& parameter) override;
    void OnEndShowing() override;
    void Update() override;

    const std::vector<engine::Ref<RandomPlayerChild>>& Rows() const { return playerList; }
    bool Invoked() const { return isInvoked; }

private:
    void BuildRows();
    void OnRowReported(int show);
    void Complete();
    static void Report(const std::string& event);

    std::vector<engine::Ref<RandomPlayerChild>> playerList;
    float currentTime = 0;
    std::shared_ptr<Data> data;
    int successCount = 0;
    // Rows built for this show; rows beyond them belong to earlier shows and never count.
    int rowsThisShow = 0;
    int showNumber = 0;
    bool startCheckInternet = false;
    bool isInvoked = false;
    float trackingTime = 0;
    bool isTrack4s = false, isTrack10s = false;
};

class RandomNationalityHandler : public Korvalkit::GUI::GUIHandlerBase {};
