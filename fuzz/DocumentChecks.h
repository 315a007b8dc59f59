#pragma once

#include <string>

#include <cstddef>
#include <cstdint>

#include "Construction.h"
#include "KeptDiagnostics.h"

// Loading, comparisons and consistency tests of documents, shared by the
// checks.

/// Loads the bytes as the file `name`; the diagnostics are kept, not shown.
void LoadFromMemory(CConstruction& document, KeptDiagnostics& diagnostics, const uint8_t* data, size_t size,
                    const char* name);

/// Empty when the loaded document holds what a load promises: every count in
/// 0 to 32767 with an array behind it, a formats array, and faces as
/// FaceListFault wants them. Otherwise what is wrong.
std::string LoadedDocumentFault(const CConstruction& document);

/// Empty when every face has one vertex or more, an overflow list where it
/// needs one and only vertices below the point count. Otherwise what is wrong.
std::string FaceListFault(const CConstruction& document);

/// Empty when both documents hold the same points, formats and line records,
/// bit for bit. Otherwise the first difference.
std::string RecordDifference(const CConstruction& a, const CConstruction& b);

/// Empty when both documents hold the same faces in the same order.
std::string FaceDifference(const CConstruction& a, const CConstruction& b);

/// Empty when the faces of `decoded` are those of `original` grouped by vertex
/// count (1, 2, 3, 4, more than 4), each group in its former order: what
/// encoding and decoding make of a face list. Otherwise the first difference.
std::string FaceDifferenceAfterEncoding(const CConstruction& original, const CConstruction& decoded);
