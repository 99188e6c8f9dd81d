#pragma once
// Small value types of the engine: vectors, quaternions, colours.
// World space: x to the right, y up, z towards the viewer; angles in degrees
// unless a name says otherwise.

#include <cmath>

struct Vector2 {
    float x = 0.f;
    float y = 0.f;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    constexpr bool operator==(const Vector2&) const = default;
    /// Length of the vector.
    float magnitude() const { return std::sqrt(x * x + y * y); }
    /// Squared length of the vector.
    constexpr float sqrMagnitude() const { return x * x + y * y; }
    /// Distance between two points.
    static float Distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }
};

struct Vector3 {
    float x = 0.f;
    float y = 0.f;
    float z = 0.f;

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_ = 0.f) : x(x_), y(y_), z(z_) {}
    constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0.f) {}  // NOLINT: implicit, so a 2D point passes where a 3D one is taken (z = 0)

    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr bool operator==(const Vector3&) const = default;
    /// The x and y components.
    constexpr Vector2 xy() const { return {x, y}; }
    /// Length of the vector.
    float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    /// Component-wise product.
    static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    /// Distance between two points.
    static float Distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
    static constexpr Vector3 one() { return {1.f, 1.f, 1.f}; }
    static constexpr Vector3 zero() { return {0.f, 0.f, 0.f}; }
};

struct Quaternion {
    float x = 0.f;
    float y = 0.f;
    float z = 0.f;
    float w = 1.f;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quaternion identity() { return {}; }
    /// A turn of `degrees` about the axis perpendicular to the screen (z).
    static Quaternion AngleZ(float degrees) {
        const float half = degrees * 0.5f * 0.017453292519943295f;
        return {0.f, 0.f, std::sin(half), std::cos(half)};
    }
    /// The same rotation with unit length; the identity for a zero quaternion.
    Quaternion normalized() const {
        const float n = std::sqrt(x * x + y * y + z * z + w * w);
        if (n < 1e-12f) return {};
        return {x / n, y / n, z / n, w / n};
    }
    /// The turn about z in degrees, in (-180, 180]; exact for pure z rotations.
    float angleZ() const {
        return 2.f * std::atan2(z, w) * 57.29577951308232f;
    }
    Quaternion inverse() const { return {-x, -y, -z, w}; }
    Quaternion operator*(Quaternion o) const {
        return {w * o.x + x * o.w + y * o.z - z * o.y,
                w * o.y - x * o.z + y * o.w + z * o.x,
                w * o.z + x * o.y - y * o.x + z * o.w,
                w * o.w - x * o.x - y * o.y - z * o.z};
    }
    /// Rotates a vector.
    Vector3 operator*(Vector3 v) const {
        const float tx = 2.f * (y * v.z - z * v.y);
        const float ty = 2.f * (z * v.x - x * v.z);
        const float tz = 2.f * (x * v.y - y * v.x);
        return {v.x + w * tx + (y * tz - z * ty),
                v.y + w * ty + (z * tx - x * tz),
                v.z + w * tz + (x * ty - y * tx)};
    }
    constexpr bool operator==(const Quaternion&) const = default;
};

struct Color {
    float r = 1.f;
    float g = 1.f;
    float b = 1.f;
    float a = 1.f;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.f) : r(r_), g(g_), b(b_), a(a_) {}
    /// A colour from 0xRRGGBB and an alpha in 0..1.
    static constexpr Color Hex(unsigned rgb, float a = 1.f) {
        return {float((rgb >> 16) & 0xff) / 255.f, float((rgb >> 8) & 0xff) / 255.f,
                float(rgb & 0xff) / 255.f, a};
    }
    static constexpr Color white() { return {1.f, 1.f, 1.f, 1.f}; }
    static constexpr Color black() { return {0.f, 0.f, 0.f, 1.f}; }
    static constexpr Color clear() { return {0.f, 0.f, 0.f, 0.f}; }
    constexpr bool operator==(const Color&) const = default;
};

namespace math {
/// Linear blend from a to b by t (not clamped).
constexpr float Lerp(float a, float b, float t) { return a + (b - a) * t; }
/// v limited to [lo, hi]; the lower bound is tested first.
constexpr float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
constexpr float Clamp01(float v) { return Clamp(v, 0.f, 1.f); }
/// a + b, held at the int range's ends instead of overflowing (stored counters).
constexpr int AddSaturated(int a, int b) {
    const long long sum = static_cast<long long>(a) + b;
    return sum > 2147483647LL ? 2147483647 : (sum < -2147483648LL ? int(-2147483647 - 1) : int(sum));
}
constexpr float degreesPerRadian = 57.29578f;
constexpr float radiansPerDegree = 0.017453292f;
}  // namespace math
