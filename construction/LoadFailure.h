#pragma once

#include <cstdint>

#include "FileFacts.h"

/// Why a load stopped: the check that failed, kept beside the message it
/// reported, so that a front end can name the cause without reading the
/// message.
enum class LoadCause : uint8_t {
    None,              ///< every section was read (an "EOF not found" after it stops nothing)
    CantOpen,          ///< the file could not be opened
    ReadFailed,        ///< the system refused a read of it (an input/output error)
    NotAConstruction,  ///< the header words are not a construction's
    CutShort,          ///< the file ends inside a section
    NoMemory,
    NegativeCount,     ///< a section's count is below 0
    NoPointHeader,     ///< the points' class header is wrong
    PointClass,        ///< the points' class name is not CObPunkt
    PointTag,          ///< a point is not followed by the points' class tag
    NoIndexHeader,
    IndexClass,
    IndexTag,          ///< a face index record is not followed by the section's class tag
    IndexStart,        ///< the face index does not begin with its start record
    IndexEnd,          ///< nor end with its end record
    IndexRunOpen,      ///< a run of faces is not closed by its end record
    OddLineVertices,
    TriangleVertices,  ///< not a multiple of 3
    QuadVertices,      ///< not a multiple of 4
    TooManyFaces,      ///< more than 32767
    BadPoint,          ///< a face names a point the file does not have
    NoListHeader,      ///< of the formats or a line list
    ListClass,
    FormatTag,         ///< a format is not followed by the formats' class tag
    LineTag,           ///< a line is not followed by its list's class tag
    ZeroWord,          ///< the word before the dimension lines is not 0
};

struct LoadFailure {
    LoadCause cause = LoadCause::None;
    /// With CantOpen and ReadFailed: the errno value the system refused with
    /// (mapped from its own code on Windows); 0 when none is known.
    int error = 0;
    /// With CantOpen: what stands at the path when it is no regular file
    /// (Regular otherwise).
    FileKind kind = FileKind::Regular;
    /// With LoadCause::BadPoint: the face, by its place in the list, and the
    /// point index it names.
    int32_t face = 0;
    int32_t point = 0;
};

/// Notes `cause` in `failure` and yields `reported`, the 0 of the Fail that
/// reported the message, so that a check stays one line:
/// `return Stop(failure, LoadCause::CutShort, Fail(d, kTruncatedMessage, path));`
inline int Stop(LoadFailure& failure, LoadCause cause, int reported)
{
    failure.cause = cause;
    return reported;
}
