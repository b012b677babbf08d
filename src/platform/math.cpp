/*
 * Interpolates vectors by turning and stretching them, and inverts 2D affine transforms.
 */
#include "platform/math.h"

namespace eng {

Vec3 Slerp(Vec3 a, Vec3 b, float t) {
    t = Clamp01(t);
    float la = a.Length(), lb = b.Length();
    if (la < 1e-6f || lb < 1e-6f) return Lerp(a, b, t);
    Vec3 na = a * (1.0f / la), nb = b * (1.0f / lb);
    // Rounding can push the dot product just past 1, where acos would give NaN.
    float cosang = Clamp(Dot(na, nb), -1.0f, 1.0f);
    float ang = std::acos(cosang);
    float len = la + (lb - la) * t;
    if (ang < 1e-5f) return na * len + (nb - na) * (t * len);  // nearly parallel: a straight blend
    Vec3 axis = Cross(na, nb);
    float axisLen = axis.Length();
    // Opposite vectors have a cross product near zero, which cannot be normalised into an axis.
    if (axisLen < 1e-6f) {
        // Opposite directions: any perpendicular axis will do.
        axis = std::fabs(na.x) < 0.9f ? Cross(na, Vec3(1, 0, 0)) : Cross(na, Vec3(0, 1, 0));
        axisLen = axis.Length();
    }
    axis = axis * (1.0f / axisLen);
    float th = ang * t;
    // Rodrigues' rotation of na about axis by th.
    Vec3 rotated = na * std::cos(th) + Cross(axis, na) * std::sin(th) + axis * (Dot(axis, na) * (1 - std::cos(th)));
    return rotated * len;
}

Affine Affine::Inverse() const {
    float det = a * d - b * c;
    // A matrix squashed flat has no inverse; the identity is returned.
    if (det == 0.0f) return {};
    float id = 1.0f / det;
    Affine r{d * id, -b * id, -c * id, a * id, 0, 0};
    // The offset goes back through the inverted matrix: scale 2 with tx 6 gives scale 0.5 and tx
    // -3.
    r.tx = -(r.a * tx + r.c * ty);
    r.ty = -(r.b * tx + r.d * ty);
    return r;
}

}  // namespace eng
