#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

class CConstruction;

/// One field's value as the file holds it: a whole number, or the bit
/// pattern of a float32 or float64, so that NaN payloads and the sign of
/// zero compare as the bytes do.
struct FieldValue {
    enum class Kind { Signed, Unsigned, Hex, Float, Double };
    Kind kind = Kind::Signed;
    int64_t whole = 0;  ///< Signed; Unsigned and Hex as their value
    uint64_t bits = 0;  ///< Float and Double

    bool operator==(const FieldValue& other) const
    {
        return kind == other.kind && whole == other.whole && bits == other.bits;
    }
    /// The value as text: decimal, "0x0000abcd" for opaque words, the
    /// shortest decimal form for floating point ("0.25", "nan", "-inf").
    std::string Text() const;
    /// The value for JSON: a number, or its text where JSON has no number.
    nlohmann::ordered_json Json() const;
};

/// A field that differs, with its name as "points[12].texX" or "faces".
struct FieldDifference {
    std::string field;
    FieldValue before;
    FieldValue after;
};

/// The differences of two constructions, section by section and record by
/// record in file order. A list whose count differs gives its count first,
/// then the differences of the records both have.
struct ConstructionDiff {
    std::vector<FieldDifference> differences;
    /// Differences of each section, in file order: points, faces, formats,
    /// dashedLines, lines, dimensionLines.
    std::vector<std::pair<std::string, int>> perSection;
};

/// Compares `before` with `after` (both loaded); with `ignoreTexture` the
/// points' texX and texY are left out.
ConstructionDiff DiffConstructions(const CConstruction& before, const CConstruction& after, bool ignoreTexture);

/// One line a difference, "points[12].texX: 0 -> 0.25".
std::string DiffText(const ConstructionDiff& diff);

/// "no differences", or "3 differences: points 2, faces 1".
std::string DiffSummary(const ConstructionDiff& diff);
