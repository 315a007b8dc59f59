#pragma once

#include <cstddef>
#include <cstdint>

// The checks behind the fuzz targets. Each takes one input of arbitrary bytes
// and aborts, after a line on standard error, when the code under test gets
// something wrong; the replay runner runs the same checks under any compiler.

/// Loads the bytes from memory and from a file: both give the same outcome and
/// document, a load that fails leaves `loaded` 0 with its diagnostic, and a
/// load that succeeds holds a consistent document made only of bytes that
/// were there.
void CheckLoad(const uint8_t* data, size_t size);

/// When the bytes load: the saved construction loads again with no
/// diagnostic, holds the same values, and saves to the same bytes.
void CheckLoadRoundTrip(const uint8_t* data, size_t size);

/// Takes the bytes as a face index section (a 16-bit point count, then the
/// records, 8 bytes each, framed with a class tag between each two) and
/// decodes them. Whenever that succeeds: the faces encode, decode again to the
/// same faces and encode to the same bytes, and the record counter agrees
/// with what was written.
void CheckFaceIndex(const uint8_t* data, size_t size);

/// When the bytes load: the preview picture, of the stored coordinates and
/// under a map, is one svg element with every number finite, and the same
/// held whole as handed on in pieces; a refused piece fails the write.
void CheckPreview(const uint8_t* data, size_t size);

/// One fuzz target: its name and its check.
struct FuzzTarget {
    const char* name;
    void (*check)(const uint8_t* data, size_t size);
};

/// The target of that name ("fuzz-load", "fuzz-roundtrip", "fuzz-face-index",
/// "fuzz-preview"),
/// or null.
const FuzzTarget* FindFuzzTarget(const char* name);

/// Every target, ending with one whose name is null.
extern const FuzzTarget kFuzzTargets[];

/// Prints "fuzz check failed: <what>" to standard error and aborts.
[[noreturn]] void FuzzFault(const char* what);
