/*
 * Puts the game in a known state, with one unlocked ocean and a finished tutorial, and gives the
 * map tests short ways to open the map, find an entry, edit a record and count log lines. Unlocks,
 * records and remote settings are normally changed before the screen that reads them is shown.
 */
#pragma once
#include "data/config/RemoteConfig.h"
#include "engine/core/Debug.h"
#include "engine/input/Input.h"
#include "framework/Utils/PlayerPrefsHelper.h"
#include "screens/map/ChoseOceanPopup.h"
#include "screens/map/MapOcean.h"
#include "screens/map/OceanChild.h"
#include "screens/map/OceanTutorial.h"
#include "tests/screens/home/HomeFixture.h"

// The real game at the home screen, with the oceans map one call away.
class MapTest : public HomeTest {
protected:
    void SetUp() override {
        HomeTest::SetUp();
        record().IsActiveMapOcean = true;
        record().listMapUnlocked = {"default"};
        record().MapIdSelected = "default";
        // Set after the unlocked list, because the flag goes with it: a test that unlocks another
        // ocean must set it again, or the tutorial counts as unfinished.
        MapOcean::SetIsFinishTutorial(true);
    }
    void TearDown() override {
        // Undoes SetRemote, whose settings would otherwise carry over into the next test.
        RemoteConfig::Reset();
        HomeTest::TearDown();
    }

    MapOcean* OpenMap(OceanTutorial::Placement placement = OceanTutorial::Placement::Home) {
        gui->ShowGUI(Korvalkit::GUI::GUIName::GUI_MapOceanHandler, {placement});
        rt->Step(kDt);
        return Map();
    }
    MapOcean* Map() { return gui->GetGUI<MapOcean>(Korvalkit::GUI::GUIName::GUI_MapOceanHandler); }
    bool MapShown() { return gui->IsShowed(Korvalkit::GUI::GUIName::GUI_MapOceanHandler); }
    OceanChild* Entry(const std::string& id) {
        for (auto& child : Map()->OceanChilds)
            if (child && child->mapId == id) return child.get();
        return nullptr;
    }
    // Hands out the live record, so edits reach the screens; the id must exist.
    MapData& MapRecord(const std::string& id) { return *fishConfig().GetMapById(id); }
    void SetRemote(int abXmas, bool xmasPass = true) {
        // Starts from the current settings so that the other fields keep their values.
        FirebaseConfig remote = RemoteConfig::Current();
        remote.AB_XMas = abXmas;
        remote.EnableXmasBattlePass = xmasPass;
        RemoteConfig::Set(remote);
    }
    void BackKey() {
        // Press and release get a frame each, so a second call counts as a new press.
        engine::Input::InjectKey(engine::KeyCode::Escape, true);
        rt->Step(kDt);
        engine::Input::InjectKey(engine::KeyCode::Escape, false);
        rt->Step(kDt);
    }
    static int LogCount(const std::string& fragment) {
        int n = 0;
        for (const auto& line : engine::Debug::History())
            if (line.find(fragment) != std::string::npos) ++n;
        return n;
    }
};
