#pragma once
#include <string>

// One ranking row: a fish by its roster id, its whole points and its display name.
struct FishPoint {
    int fID = 0;
    int fPoint = 0;
    std::string FishName;
};
