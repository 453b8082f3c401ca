/*
 * Turns remote configuration text into a typed record through the JSON reader.
 */
#include "data/config/FirebaseConfig.h"
#include "engine/core/Json.h"

FirebaseConfig FirebaseConfig::FromRemoteText(const std::string& text, bool* ok) {
    return engine::json::FromJsonString<FirebaseConfig>(text, ok, "FirebaseConfig");
}
