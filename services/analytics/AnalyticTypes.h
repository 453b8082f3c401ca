#pragma once
#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

// Destination sets of one analytics event; the routing lives in AnalyticService.
enum class ANALYTIC_MODULE : int {
    ALL = 0,
    ENGINE = 1,
    CLOUD = 2,
    ATTRIBUTION = 3,
    SOCIAL = 4,
    ENGINE_CLOUD = 5,
    ENGINE_ATTRIBUTION = 6,
    ENGINE_SOCIAL = 7,
    ENGINE_CLOUD_ATTRIBUTION = 8,
    ENGINE_ATTRIBUTION_SOCIAL = 9,
    ENGINE_SOCIAL_CLOUD = 10,
    ALL_EXCLUDE_ATTRIBUTION = 11,
    CLOUD_ATTRIBUTION = 12,
    CLOUD_ATTRIBUTION_SOCIAL = 13,
};

// One parameter value of an event, keeping the type the caller gave it, because the cloud
// destination sends 64-bit integers and floating values typed and everything else as text.
class AnalyticValue {
public:
    using Storage = std::variant<std::monostate, int32_t, int64_t, float, double, bool, std::string>;

    AnalyticValue() = default; // absent
    AnalyticValue(std::nullptr_t) {}
    AnalyticValue(bool v) : v_(v) {}
    template <class I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool>, int> = 0>
    AnalyticValue(I v) {
        if constexpr (sizeof(I) > 4) v_ = static_cast<int64_t>(v);
        else v_ = static_cast<int32_t>(v);
    }
    AnalyticValue(float v) : v_(v) {}
    AnalyticValue(double v) : v_(v) {}
    AnalyticValue(std::string v) : v_(std::move(v)) {}
    AnalyticValue(const char* v) : v_(std::string(v ? v : "")) {}

    bool IsAbsent() const { return std::holds_alternative<std::monostate>(v_); }
    const Storage& storage() const { return v_; }
    template <class T>
    bool Is() const {
        return std::holds_alternative<T>(v_);
    }
    template <class T>
    const T& Get() const {
        return std::get<T>(v_);
    }

    // The value's text: decimal integers, "True"/"False", shortest round-trip numbers, empty when absent.
    std::string ToText() const;

private:
    Storage v_;
};

// Event parameters in the caller's order.
using EventParams = std::vector<std::pair<std::string, AnalyticValue>>;

// One paid ad impression as the ad wrappers report it.
struct ImpressionData {
    std::string CountryCode;
    std::string NetworkName;
    std::string AdUnitIdentifier;
    std::string Placement;
    double Revenue = 0;
    std::string AdFormat;
    std::string AdPlatform;
};

// Event-name texts kept with the analytics service.
class AnalyticsEventConst {
public:
    static inline const std::string song_start = "song_start";
    static inline const std::string song_end = "song_end";
    static inline const std::string song_result = "song_result";
    static inline const std::string song_fail = "song_fail";
    static inline const std::string tutorial = "tutorial";
    static inline const std::string tutorial_start = "tutorial_start";
    static inline const std::string tutorial_finish = "tutorial_finish";
    static inline const std::string ubutton_clickid = "button_click";
    static inline const std::string share = "share";
    static inline const std::string item_buy = "item_buy";
    static inline const std::string currency_income = "currency_income";
    static inline const std::string item_usage = "item_usage";
    static inline const std::string status_change = "status_change";
    static inline const std::string level_up = "level_up";
    static inline const std::string videoads_show = "videoads_show";
    static inline const std::string videoads_finish = "videoads_finish";
    static inline const std::string videoads_click = "videoads_click";
    static inline const std::string fullads_show = "fullads_show";
    static inline const std::string fullads_finish = "fullads_finish";
    static inline const std::string fullads_click = "fullads_click";
    static inline const std::string bannerads_show = "bannerads_show";
    static inline const std::string bannerads_click = "bannerads_click";
    static inline const std::string fullads_request = "fullads_request";
    static inline const std::string fullads_request_finish = "fullads_request_finish";
    static inline const std::string fullads_request_fail = "fullads_request_fail";
    static inline const std::string fullads_user_all_show = "fullads_user_all_show";
};
