/*
 * Turns one stored analytics value into text by visiting its variant, with one overload for each
 * alternative.
 */
#include "services/analytics/AnalyticTypes.h"

#include <charconv>

namespace {
template <class F>
std::string ShortestText(F f) {
    // The shortest form of a float or double fits in 64 characters, so the conversion's error code
    // is not read.
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, f);
    return std::string(buf, res.ptr);
}
} // namespace

std::string AnalyticValue::ToText() const {
    struct Visitor {
        std::string operator()(std::monostate) const { return ""; }
        std::string operator()(int32_t v) const { return std::to_string(v); }
        std::string operator()(int64_t v) const { return std::to_string(v); }
        // Formatted as a float, 0.1f gives "0.1"; widened to double first, it would give
        // "0.10000000149011612".
        std::string operator()(float v) const { return ShortestText(v); }
        std::string operator()(double v) const { return ShortestText(v); }
        std::string operator()(bool v) const { return v ? "True" : "False"; }
        std::string operator()(const std::string& v) const { return v; }
    };
    return std::visit(Visitor{}, v_);
}
