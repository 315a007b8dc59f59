#pragma once

#include <cstdint>

/// One face: a sequence of point positions. Vertices 0 to 3 sit inline; vertex
/// 4 and every later one sit in the face's own overflow list at k - 4.
struct Face {
    int32_t count = 0;
    int16_t vertices[4] = {};
    int16_t* overflow = nullptr;

    Face() = default;
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;
    ~Face();

    int16_t Vertex(int32_t k) const { return k < 4 ? vertices[k] : overflow[k - 4]; }
    void SetVertex(int32_t k, int16_t index)
    {
        if (k < 4)
            vertices[k] = index;
        else
            overflow[k - 4] = index;
    }

    /// Sets the vertex count, resizing the overflow list to hold count - 4
    /// entries when count exceeds 4. Returns 1, or 0 when memory ran out (the
    /// face is then unchanged).
    int Resize(int32_t newCount);
};
