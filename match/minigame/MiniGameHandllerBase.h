#pragma once
#include <string>

#include "engine/core/GameObject.h"

/*
 * An extra event a map can carry inside a normal match. The match controller keeps the handlers'
 * templates and, one frame after the match started, makes and initialises a copy of each one whose
 * id the map lists.
 */
class MiniGameHandllerBase : public engine::Component {
public:
    // The id a map lists to ask for this event; the base logs that a handler forgot to say it.
    virtual std::string MinigameId() const;
    virtual void Init() {}
    virtual void OnMinigameComplete() {}
    // Logs `message` as an error and destroys the handler's object.
    void LogErrorAndDestroy(const std::string& message);
};
