#pragma once
#include <string>

#include "data/screens/MapOceanPlacement.h"

// The oceans map screen. Its static members keep the map tutorial's and the event-ocean
// dialogue's done-flags in the preference store, so other screens read them without the map.
class MapOcean {
public:
    // The last id in the save record's unlocked oceans; empty when there is none.
    static std::string LastMapIdUnlocked();
    // The map tutorial is done for the last unlocked ocean (or the Christmas variant skips it).
    static bool IsFinishTutorial();
    static void SetIsFinishTutorial(bool value);
    // The event-ocean dialogue is still due for this ocean.
    static bool IsShowTutorialEvent(const std::string& mapIdSelected);
    static void SetFinishTutorialEvent(const std::string& mapIdSelected);

    static inline const std::string kTutorialKey = "MapOceanTutorialFinished_";
    static inline const std::string kTutorialEventKey = "MapOceanTutorialFinished_event_";
};
