#pragma once

// The looks of the match's own screens (matching screen and its row, endless hints, NPC dialogue).
namespace MatchScreenTemplates {
void RegisterAll();
}
