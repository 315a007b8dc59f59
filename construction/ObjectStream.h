#pragma once

#include <cstdint>

class BinaryInput;
class BinaryOutput;
class DiagnosticSink;

// Framing of the object stream.
//
// Class header, once per class in front of its first object:
//   FF FF          new-class mark
//   00 00          schema
//   len (16 bit)   length of the class name
//   name           the ASCII name, no terminator
// Class tag, in front of every later object of the class: 0x8000 | class index.
// The first class header takes index 1; every later class header and every
// object takes the next one. All of it is 16-bit arithmetic that wraps.

inline constexpr uint16_t kNewClassMark = 0xFFFF;
inline constexpr uint16_t kFirstClassTag = 0x8001;

inline constexpr const char* kPointClass = "CObPunkt";
inline constexpr const char* kIndexClass = "CObIndex";
inline constexpr const char* kFormatClass = "CObFormat";
inline constexpr const char* kDashedLineClass = "CObStrichLinie";
inline constexpr const char* kLineClass = "CObLinie";
inline constexpr const char* kDimensionLineClass = "CObMassLinie";

/// The running class tag after a section whose class header stands in the
/// file with `objects` objects behind it.
inline uint16_t AdvanceClassTag(uint16_t tag, int32_t objects)
{
    return static_cast<uint16_t>(tag + objects + 1);
}

/// Reads one word and compares it with the low 16 bits of `expected`. On a
/// mismatch shows the line "I: %d S: %d\n" (both as signed 16-bit numbers)
/// on `diagnostics`. A word that cannot be read at all gives 0 and shows
/// nothing.
int CheckWord(BinaryInput& file, uint16_t expected, DiagnosticSink& diagnostics);

/// Reads the stored name length and, only when it equals the length of
/// `name`, the name bytes; 1 when they match `name`. Prints nothing.
int CheckClassName(BinaryInput& file, const char* name);

/// Writes the 16-bit length of `name` and its bytes.
void WriteClassName(BinaryOutput& file, const char* name);

/// Writes a whole class header: the new-class mark, schema 0 and the name.
void WriteClassHeader(BinaryOutput& file, const char* name);
