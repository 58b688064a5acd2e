// A 4x4 column-major matrix, just enough for the projection and model-view uniforms
// that the shaders take.
#pragma once

namespace engine {

struct Mat4 {
    float m[16];  // column-major, as glUniformMatrix4fv expects

    static Mat4 identity();
    // Orthographic projection mapping (left..right, bottom..top) to clip space.
    static Mat4 orthographic(float left, float right, float bottom, float top);
    // The 2D affine map x' = a x + c y + tx, y' = b x + d y + ty as a 4x4 matrix.
    static Mat4 fromAffine(float a, float b, float c, float d, float tx, float ty);

    Mat4 operator*(const Mat4& other) const;
    bool operator==(const Mat4& other) const;
    bool operator!=(const Mat4& other) const { return !(*this == other); }
};

}  // namespace engine
