#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

#include "engine/render/Draw2D.h"

// Pixel reads for screenshot tests.
struct Px {
    int r, g, b;
};

// The pixel at (x, y) in the device's top-left-origin pixel space.
inline Px PixelAt(int x, int y) {
    uint8_t p[4]{};
    EXPECT_TRUE(engine::RenderDevice::ReadPixel(x, y, p));
    return {p[0], p[1], p[2]};
}

inline ::testing::AssertionResult PixelNear(Px p, int r, int g, int b, int tol) {
    if (std::abs(p.r - r) <= tol && std::abs(p.g - g) <= tol && std::abs(p.b - b) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << p.r << "," << p.g << "," << p.b;
}
