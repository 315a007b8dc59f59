#pragma once

#include <cstdint>

// The record types of a construction, as held in memory. Their byte layout in
// the file is written out once, in RecordIo.h; nothing here relies on padding.

/// One point. Only texX and texY are ever changed; the rest is carried.
struct CObPunkt {
    int32_t x = 0;
    int32_t y = 0;
    int32_t i2 = 0;
    int32_t i3 = 0;
    uint32_t block[4] = {};
    uint8_t b0 = 0;
    uint8_t b1 = 0;
    uint8_t b2 = 0;
    uint8_t b3 = 0;
    float texX = 0.0f;
    float texY = 0.0f;
    uint8_t tail[4] = {};
};

/// One format record, carried unchanged.
struct CObFormat {
    uint32_t i0 = 0;
    uint32_t i1 = 0;
    uint32_t i2 = 0;
    double d0 = 0.0;
    double d1 = 0.0;
    double d2 = 0.0;
    float f0 = 1.0f;
    float f1 = 1.0f;
    float f2 = 1.0f;
};

/// The record shared by CObStrichLinie, CObLinie and CObMassLinie.
struct LineRecord {
    int32_t i0 = 0;
    int32_t i1 = 0;
    int32_t i2 = 0;
    int32_t i3 = 0;
    double d = 0.0;
};

/// One record of the face index section: a marker (flag 1) or a vertex (flag 0).
struct CObIndex {
    int32_t value = 0;
    int32_t flag = 0;
};

/// Sizes of the records in the file.
inline constexpr int kPointRecordSize = 48;
inline constexpr int kFormatRecordSize = 48;
inline constexpr int kLineRecordSize = 24;
inline constexpr int kIndexRecordSize = 8;
