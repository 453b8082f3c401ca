/*
 * Keeps a time-left label current while its object is enabled: a one-second loop rewrites the text
 * and deactivates the object once the battle pass is off or the label's time has run out.
 */
#include "screens/common/CountDownButton.h"

#include "data/battlepass/XmasBattlePassManager.h"

using namespace engine;

void CountDownButton::OnEnable() {
    if (!CheckActive()) {
        gameObject()->SetActive(false);
        return;
    }
    // Ends the loop left by an earlier enable, so that repeated enabling leaves one loop running.
    if (checkTimeCoroutine) StopCoroutine(checkTimeCoroutine);
    checkTimeCoroutine = StartCoroutine(ICheck());
    UpdateUI();
}

bool CountDownButton::CheckActive() { return XmasBattlePassManager::EnableXmas(); }

Routine CountDownButton::ICheck() {
    while (true) {
        if (!CheckActive()) {
            gameObject()->SetActive(false);
            co_return;
        }
        UpdateUI();
        co_await WaitForSeconds(1);
    }
}

std::string CountDownButton::Format(int64_t seconds) {
    // Each unit drops what the larger ones hold: 183600 s gives 2 days and 51 % 24 = 3 hours, so
    // 2d3h.
    int64_t days = seconds / 86400, hours = seconds / 3600 % 24, minutes = seconds / 60 % 60, secs = seconds % 60;
    // From one whole day, hour or minute on, so 60 s reads 1m0s and one day 1d0h.
    if (days >= 1) return std::to_string(days) + "d" + std::to_string(hours) + "h";
    if (hours >= 1) return std::to_string(hours) + "h" + std::to_string(minutes) + "m";
    if (minutes >= 1) return std::to_string(minutes) + "m" + std::to_string(secs) + "s";
    return std::to_string(secs) + "s";
}

void CountDownButton::UpdateUI() {
    if (!timeLeftText) return;
    int64_t left = GetTimeLeft();
    if (left <= 0) {
        gameObject()->SetActive(false);
        return;
    }
    timeLeftText->SetText(Format(left));
}
