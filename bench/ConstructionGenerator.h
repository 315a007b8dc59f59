#pragma once

#include <cstdint>

class CConstruction;

/// What a generated construction holds.
struct GeneratedSize {
    /// Points, and also formats and records of each line kind.
    int points = 32767;
    /// Records of the face index section, at most 32767; 0 takes `points`.
    int indexRecords = 0;
    /// Vertices of the one long polygon; -1 takes three fifths of the
    /// section, 0 leaves it out.
    int longPolygon = -1;
};

/// Largest size a section holds.
inline constexpr int kLargestSection = 32767;

/// The resolved record and polygon counts of `size`, or 0 when they do not
/// fit a legal construction (a message is then in `why`).
int ResolveGeneratedSize(GeneratedSize& size, const char*& why);

/// Fills an empty construction: `points` points spread over both axes,
/// `points` formats and records of each line kind, and faces of every kind
/// (single vertices, lines, triangles, quads, polygons of five to twelve
/// vertices and the one long polygon) that take exactly `indexRecords` face
/// index records. Every field has a value of its own, so a field lost on the
/// way shows. Expects a size that ResolveGeneratedSize accepted.
void GenerateConstruction(CConstruction& c, const GeneratedSize& size);

/// Fills an empty construction with `points` points and one polygon that
/// takes `indexRecords` face index records (all but seven of them vertices).
void GenerateLongPolygon(CConstruction& c, int points, int indexRecords);
