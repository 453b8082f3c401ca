/*
 * Fills the board's rows by position from the given entries and blanks the rows left over; entries
 * beyond the last row are ignored.
 */
#include "match/hud/UIRanking.h"

#include <string>

void UIPlayerRanking::Init(const FishPoint* entry) {
    // Stored as a copy, so the row does not depend on the caller's vector afterwards.
    if (entry) mFishPoint = *entry;
    else mFishPoint.reset();
    if (UI_Name) UI_Name->SetText(entry ? entry->FishName : std::string());
    if (UI_Point) UI_Point->SetText(entry ? std::to_string(entry->fPoint) : std::string());
    if (Crown) Crown->SetActive(entry != nullptr);
}

void UIRanking::UpdateRanking(const std::vector<FishPoint>& entries) {
    for (size_t i = 0; i < listRanking.size(); ++i)
        if (UIPlayerRanking* row = listRanking[i].get()) row->Init(i < entries.size() ? &entries[i] : nullptr);
}
