#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Records.h"

using Bytes = std::vector<unsigned char>;

/// Appends the pieces of a construction file, little-endian, to a byte vector.
struct ByteWriter {
    Bytes bytes;

    ByteWriter& Word(uint16_t w);
    ByteWriter& Int32(int32_t v);
    ByteWriter& Float(float f);
    ByteWriter& Double(double d);
    ByteWriter& Raw(const Bytes& b);
    ByteWriter& FileHeader();
    ByteWriter& ClassHeader(const std::string& name);
    ByteWriter& Point(const CObPunkt& p);
    ByteWriter& Format(const CObFormat& f);
    ByteWriter& Line(const LineRecord& l);
    ByteWriter& Index(const CObIndex& r);
};

/// A whole construction file described by its sections. Build() frames it as
/// a correct file: class headers and class tags numbered by the class index
/// rule (every header and every object takes the next index).
struct KonFile {
    std::vector<CObPunkt> points;
    std::vector<CObIndex> index = DefaultIndex();
    std::vector<CObFormat> formats;
    std::vector<LineRecord> dashedLines;
    std::vector<LineRecord> lines;
    std::vector<LineRecord> dimensionLines;
    /// With no formats, whether the CObFormat class header stands anyway.
    bool formatHeaderWhenEmpty = true;
    uint16_t zeroWord = 0;

    /// The six markers of an empty face list.
    static std::vector<CObIndex> DefaultIndex();
    Bytes Build() const;
};

/// A point whose every field differs from the others, so that a field read
/// or written in the wrong place shows.
CObPunkt SamplePoint(int n);
CObFormat SampleFormat(int n);
LineRecord SampleLine(int n);

/// Marker and vertex records of the face index section.
inline CObIndex Marker(int32_t value) { return CObIndex{value, 1}; }
inline CObIndex Vertex(int32_t value) { return CObIndex{value, 0}; }

/// The face index records of a face list given as vertex lists, canonical.
std::vector<CObIndex> CanonicalIndex(const std::vector<std::vector<int16_t>>& faces);
