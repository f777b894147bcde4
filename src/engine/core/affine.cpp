#include "engine/core/affine.h"

#include <numbers>

namespace engine {
namespace {

using Matrix = float[3][3];

void Multiply(const Matrix& a, const Matrix& b, Matrix& out) {
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      out[r][c] = a[r][0] * b[0][c] + a[r][1] * b[1][c] + a[r][2] * b[2][c];
    }
  }
}

float Radians(float degrees) { return degrees * std::numbers::pi_v<float> / 180.0f; }

struct CosSin {
  float cos;
  float sin;
};

// Transforms of a 2D game turn about z alone: a zero angle skips the library's cosine and sine, with
// the very values they give for it (cos(+-0) = 1, sin(+-0) = +-0).
CosSin CosSinOf(float degrees) {
  const float radians = Radians(degrees);
  if (radians == 0) return {1, radians};
  return {std::cos(radians), std::sin(radians)};
}

}  // namespace

Affine Affine::FromTrs(Vec3 translation, Vec3 eulerDegrees, Vec3 scale) {
  const auto [cx, sx] = CosSinOf(eulerDegrees.x);
  const auto [cy, sy] = CosSinOf(eulerDegrees.y);
  const auto [cz, sz] = CosSinOf(eulerDegrees.z);
  const Matrix rx = {{1, 0, 0}, {0, cx, -sx}, {0, sx, cx}};
  const Matrix ry = {{cy, 0, sy}, {0, 1, 0}, {-sy, 0, cy}};
  const Matrix rz = {{cz, -sz, 0}, {sz, cz, 0}, {0, 0, 1}};
  Matrix yx;
  Multiply(ry, rx, yx);
  Affine result;
  Multiply(yx, rz, result.m);
  const float s[3] = {scale.x, scale.y, scale.z};
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) result.m[r][c] *= s[c];
  }
  result.t = translation;
  return result;
}

Vec3 Affine::ApplyLinear(Vec3 v) const {
  return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
          m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
}

Vec3 Affine::Apply(Vec3 p) const { return ApplyLinear(p) + t; }

Affine operator*(const Affine& a, const Affine& b) {
  Affine result;
  Multiply(a.m, b.m, result.m);
  result.t = a.Apply(b.t);
  return result;
}

Affine Affine::Inverse() const {
  const float det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                    m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                    m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
  Affine inv;
  if (det == 0) return inv;  // a zero scale has no inverse; identity keeps callers finite
  const float d = 1.0f / det;
  inv.m[0][0] = (m[1][1] * m[2][2] - m[1][2] * m[2][1]) * d;
  inv.m[0][1] = (m[0][2] * m[2][1] - m[0][1] * m[2][2]) * d;
  inv.m[0][2] = (m[0][1] * m[1][2] - m[0][2] * m[1][1]) * d;
  inv.m[1][0] = (m[1][2] * m[2][0] - m[1][0] * m[2][2]) * d;
  inv.m[1][1] = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) * d;
  inv.m[1][2] = (m[0][2] * m[1][0] - m[0][0] * m[1][2]) * d;
  inv.m[2][0] = (m[1][0] * m[2][1] - m[1][1] * m[2][0]) * d;
  inv.m[2][1] = (m[0][1] * m[2][0] - m[0][0] * m[2][1]) * d;
  inv.m[2][2] = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) * d;
  const Vec3 it = inv.ApplyLinear(t);
  inv.t = {-it.x, -it.y, -it.z};
  return inv;
}

bool Affine::Mirrored() const { return m[0][0] * m[1][1] - m[0][1] * m[1][0] < 0; }

float Affine::PlaneAngleDegrees() const {
  // With a mirror the x axis is flipped; measure the angle of the un-mirrored axis so that a mirrored
  // upright object reads as angle 0 with a negative x scale.
  const float sign = Mirrored() ? -1.0f : 1.0f;
  return std::atan2(sign * m[1][0], sign * m[0][0]) * 180.0f / std::numbers::pi_v<float>;
}

Vec2 Affine::PlaneScale() const {
  const float sx = std::sqrt(m[0][0] * m[0][0] + m[1][0] * m[1][0]);
  const float sy = std::sqrt(m[0][1] * m[0][1] + m[1][1] * m[1][1]);
  return {Mirrored() ? -sx : sx, sy};
}

}  // namespace engine
