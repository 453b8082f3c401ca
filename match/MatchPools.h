#pragma once
#include <string>
#include <vector>

// The pools the match scene needs beside the fish bodies: one row per pool. Each feature adds its
// rows to the table in MatchPools.cpp; the match scene calls Ensure when it is built.
struct MatchPoolRow {
    std::string name;
    std::string templateName;
    int size = 1;
    bool grow = true;
};

class MatchPools {
public:
    static const std::vector<MatchPoolRow>& Rows();
    // Rows of a mode above the match (the snake variant); a row whose pool name is listed already is skipped.
    static void AddRows(const std::vector<MatchPoolRow>& rows);
    // Adds the pools of the table that the pool manager does not hold yet; a row whose template is
    // not registered is left out with one log line. Returns how many pools were added.
    static int Ensure();
};
