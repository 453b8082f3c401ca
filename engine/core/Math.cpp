/*
 * Converts colors to and from hex text, and implements the smoothing and rounding that Math.h only
 * declares. The three SmoothDamp overloads share one spring formula: the 2D one goes through the
 * 3D one, while the scalar one repeats the math. Callers keep the velocity between steps and pass
 * it back in.
 */
#include "engine/core/Math.h"

#include <cstdio>

namespace engine {

bool Color::TryParseHtml(const std::string& text, Color& out) {
    std::string s = text;
    if (!s.empty() && s[0] == '#') s = s.substr(1);
    // Only six or eight digits pass, so shorthand such as "#FFF" is rejected. A failed parse
    // leaves `out` untouched.
    if (s.size() != 6 && s.size() != 8) return false;
    unsigned v[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < s.size() / 2; ++i) {
        unsigned byte = 0;
        for (int k = 0; k < 2; ++k) {
            char c = s[i * 2 + k];
            unsigned d;
            if (c >= '0' && c <= '9') d = c - '0';
            else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
            else return false;
            // The high digit comes first: "8F" gives 8 * 16 + 15 = 143.
            byte = byte * 16 + d;
        }
        v[i] = byte;
    }
    out = FromBytes(v[0], v[1], v[2], v[3]);
    return true;
}

std::string Color::ToHtmlRGB() const {
    // Clamping first keeps each channel to two digits, which buf relies on. Alpha is dropped and
    // no '#' is added; 0.5 becomes 127.5, rounds to 128 and prints as "80".
    auto toByte = [](float f) { return static_cast<unsigned>(std::lround(Mathf::Clamp01(f) * 255.f)); };
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02X%02X%02X", toByte(r), toByte(g), toByte(this->b));
    return buf;
}

float Mathf::SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                        float maxSpeed) {
    // The floor keeps omega finite when smoothTime is zero or negative.
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.f / smoothTime;
    float x = omega * deltaTime;
    float e = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float original = target;
    float maxChange = maxSpeed * smoothTime;
    // Limiting the distance to maxSpeed * smoothTime caps the speed; the spring then chases a
    // nearer, temporary target.
    change = Clamp(change, -maxChange, maxChange);
    target = current - change;
    float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * e;
    float result = target + (change + temp) * e;
    // Both sides agree when the step reached or passed the real target. From 0 toward 10, a result
    // of 10.2 snaps to 10 and the velocity becomes zero.
    if ((original - current > 0.f) == (result > original)) {
        result = original;
        velocity = deltaTime > 0 ? (result - original) / deltaTime : 0.f;
    }
    return result;
}

Vector2 Mathf::SmoothDamp(Vector2 c, Vector2 t, Vector2& v, float smoothTime, float dt, float maxSpeed) {
    // z starts at zero in all three vectors and stays there, so nothing is lost converting back.
    Vector3 v3(v);
    Vector3 r = SmoothDamp(Vector3(c), Vector3(t), v3, smoothTime, dt, maxSpeed);
    v = Vector2(v3);
    return Vector2(r);
}

Vector3 Mathf::SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime, float deltaTime,
                          float maxSpeed) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.f / smoothTime;
    float x = omega * deltaTime;
    float e = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
    Vector3 change = current - target;
    Vector3 original = target;
    float maxChange = maxSpeed * smoothTime;
    float sq = change.sqrMagnitude();
    // Scales the whole vector rather than each axis, so the limit keeps the direction.
    if (sq > maxChange * maxChange) change = change / std::sqrt(sq) * maxChange;
    target = current - change;
    Vector3 temp = (velocity + change * omega) * deltaTime;
    velocity = (velocity - temp * omega) * e;
    Vector3 result = target + (change + temp) * e;
    Vector3 origMinusCurrent = original - current;
    Vector3 resultMinusOrig = result - original;
    // A positive dot product means the result lies beyond the target in the direction of travel.
    if (Vector3::Dot(origMinusCurrent, resultMinusOrig) > 0.f) {
        result = original;
        velocity = deltaTime > 0 ? (result - original) / deltaTime : Vector3{};
    }
    return result;
}

// Banker's rounding, as the engine rounds halves to even.
float Mathf::Round(float f) { return std::nearbyint(f); }
// Halves go to the even neighbor under the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
int Mathf::RoundToInt(float f) { return static_cast<int>(std::nearbyint(f)); }

} // namespace engine
