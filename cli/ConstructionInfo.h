#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "PointBoundingBox.h"

class CConstruction;

/// The range of one texture field over the points. NaN and infinite values
/// are counted apart and left out of the range, so that the range stays a
/// pair of numbers (JSON has no NaN) and one stray value cannot hide it.
struct TextureRange {
    std::optional<float> min;  ///< none when no value is finite
    std::optional<float> max;
    int nonFinite = 0;
};

/// What a loaded construction holds, as `sorbelt-cli info` shows it.
struct ConstructionInfo {
    std::string path;
    int points = 0;
    int faces = 0;
    int formats = 0;
    int dashedLines = 0;
    int lines = 0;
    int dimensionLines = 0;
    /// The records of the face index section as the faces are written back
    /// (the file's own count word for a canonical file).
    int64_t faceIndexRecords = 0;
    /// Vertex count -> number of faces with that many vertices.
    std::map<int32_t, int> facesByVertexCount;
    /// Bounding box of x and y; none without points.
    std::optional<BoundingBox> box;
    /// Ranges of texX and texY; none without points.
    std::optional<TextureRange> texX;
    std::optional<TextureRange> texY;
    /// The last diagnostic of the load (such as "EOF not found"), or empty.
    std::string diagnostic;
};

/// A texture range as info shows it: "0 .. 1", "none", with " (2 not
/// finite)" when some values are NaN or infinite.
std::string TextureText(const std::optional<TextureRange>& range);

/// Gathers the figures of a loaded construction read from `path`; the
/// diagnostic is the caller's to fill in.
ConstructionInfo CollectConstructionInfo(const CConstruction& construction, const std::string& path);

/// The figures as one JSON object, keys in a fixed order, with "loaded": true.
nlohmann::ordered_json ConstructionInfoJson(const ConstructionInfo& info);

/// The object for a file that did not load: its path, "loaded": false and
/// the diagnostic that ended the load (null when there was none).
nlohmann::ordered_json NotLoadedJson(const std::string& path, const std::string& diagnostic);

/// The figures as text for people, one item a line, ending in a line end.
std::string ConstructionInfoText(const ConstructionInfo& info);

/// The shortest text that reads back as the same float32.
std::string FloatText(float value);
