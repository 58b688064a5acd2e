// Matrix helpers for the shader uniforms.
#include "engine/render/Mat4.h"

#include <cstring>

namespace engine {

// Builds and multiplies matrices whose element (row, column) sits at m[column * 4 + row], which
// puts a translation in m[12] and m[13].
Mat4 Mat4::identity() {
    Mat4 r{};
    r.m[0] = r.m[5] = r.m[10] = r.m[15] = 1.0f;
    return r;
}

Mat4 Mat4::orthographic(float left, float right, float bottom, float top) {
    Mat4 r = identity();
    // Opposite bounds must differ. With left 0 and right 800, m[0] is 0.0025 and m[12] is -1, so x
    // = 800 maps to 1.
    r.m[0] = 2.0f / (right - left);
    r.m[5] = 2.0f / (top - bottom);
    r.m[10] = -1.0f;
    r.m[12] = -(right + left) / (right - left);
    r.m[13] = -(top + bottom) / (top - bottom);
    return r;
}

Mat4 Mat4::fromAffine(float a, float b, float c, float d, float tx, float ty) {
    Mat4 r = identity();
    r.m[0] = a;
    r.m[1] = b;
    r.m[4] = c;
    r.m[5] = d;
    r.m[12] = tx;
    r.m[13] = ty;
    return r;
}

Mat4 Mat4::operator*(const Mat4& other) const {
    Mat4 r{};
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            float sum = 0.0f;
            // The right operand applies first: a * b sends a vector through b, then a.
            for (int k = 0; k < 4; ++k) sum += m[k * 4 + row] * other.m[column * 4 + k];
            r.m[column * 4 + row] = sum;
        }
    }
    return r;
}

bool Mat4::operator==(const Mat4& other) const {
    return std::memcmp(m, other.m, sizeof m) == 0;
}

}  // namespace engine
