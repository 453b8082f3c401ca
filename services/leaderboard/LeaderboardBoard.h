#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/cloud/Database.h"

// Pure helpers of the weekly board: the upload transaction and the cleaning of downloaded text.
namespace LeaderboardBoard {

// What one upload writes, captured on the main thread before the transaction starts so the
// database thread never reads fields the game may be changing.
struct UploadRecord {
    std::string userId;
    int64_t point = 0;
    platform::cloud::Value::Map entry; // the record's database map
};

enum class UploadDecision { Replaced, Appended, EvictedLowest, KeptHigher, BelowMinimum, BadNode };

struct UploadResult {
    UploadDecision decision = UploadDecision::BadNode;
    platform::cloud::Value value; // the node's new value when the decision stores one
    bool Stores() const {
        return decision == UploadDecision::Replaced || decision == UploadDecision::Appended ||
               decision == UploadDecision::EvictedLowest;
    }
};

// Puts `mine` onto the board `current` holding at most `limit` records. Pure: safe to run again.
UploadResult ApplyUpload(const platform::cloud::Value& current, const UploadRecord& mine, int limit);

// The transaction body run by the database on its own thread.
platform::cloud::TransactionResult AddScoreTransaction(platform::cloud::MutableData& data, const UploadRecord& mine,
                                                       int limit);

// Untrusted text from the board: rich-text tags and control characters removed, broken UTF-8
// dropped, blanks trimmed, at most `maxCodePoints` code points.
std::string CleanText(const std::string& text, size_t maxCodePoints);

inline constexpr size_t MaxNameLength = 24;
inline constexpr size_t MaxFishIdLength = 64;
inline constexpr size_t MaxDataTextLength = 256;
inline constexpr size_t MaxDataEntries = 32;

} // namespace LeaderboardBoard
