#pragma once
#include <functional>
#include <string>

// The try-or-unlock offer for a fish; the end routine opens it as an Offer for the trial fish.
struct TryAndOfferData {
    enum class Type { Try = 0, Offer = 1 };
    Type PopupType = Type::Offer;
    std::string FishId;
    std::function<void()> OnClose;
    std::function<void()> OnTry;
    std::function<void()> OnUnlock;
};
