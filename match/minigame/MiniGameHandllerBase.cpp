/*
 * Fallbacks for map events: a warning with an empty id, and an error exit that destroys the
 * handler's object.
 */
#include "match/minigame/MiniGameHandllerBase.h"

#include "engine/core/Debug.h"

std::string MiniGameHandllerBase::MinigameId() const {
    engine::Debug::LogWarning("Minigame not override Id");
    return "";
}

void MiniGameHandllerBase::LogErrorAndDestroy(const std::string& message) {
    engine::Debug::LogError(message);
    engine::Destroy(gameObject());
}
