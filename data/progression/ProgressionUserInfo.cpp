/*
 * Turns the text value of the step's first coin reward into a number.
 */
#include "data/progression/ProgressionUserInfo.h"

#include <charconv>

int32_t ProgressionUserInfo::FreeCoin() const {
    for (const auto& r : rewards) {
        if (r.type != ProgressionConfig::Coin) continue;
        int32_t v = 0;
        const char* b = r.value.data();
        const char* e = b + r.value.size();
        auto res = std::from_chars(b, e, v);
        // Requiring the parse to reach the end rejects trailing text: "50x" reads as 50 but yields
        // 0, as does an overflowing number.
        return (res.ec == std::errc() && res.ptr == e) ? v : 0;
    }
    return 0;
}
