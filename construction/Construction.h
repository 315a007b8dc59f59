#pragma once

#include <cstdint>
#include <string>

#include "CountedList.h"
#include "Face.h"
#include "FileState.h"
#include "LoadFailure.h"
#include "Records.h"
#include "SaveFailure.h"

#include <functional>

class BinaryInput;
class BinaryOutput;
class DiagnosticSink;
class ReplaceBatch;

/// The first three lists of a construction.
class CConstructionBase {
public:
    CConstructionBase() = default;
    CConstructionBase(const CConstructionBase&) = delete;
    CConstructionBase& operator=(const CConstructionBase&) = delete;
    ~CConstructionBase();

    CountedList<CObPunkt> points;
    CountedList<Face> faces;
    CountedList<CObFormat> formats;
};

/// The whole content of one construction file in memory.
class CConstruction : public CConstructionBase {
public:
    CConstruction() = default;
    ~CConstruction();

    /// Room for the arrays of a large file, reserved by the load; the
    /// lists in it are released before it goes. A save borrows the space
    /// they leave for the buffer it composes in, so one construction is
    /// saved by one thread at a time.
    mutable LargeMemory arrayRoom;

    CountedList<LineRecord> dashedLines;
    CountedList<LineRecord> lines;
    CountedList<LineRecord> dimensionLines;
    /// 1 once every section of the file was read.
    int16_t loaded = 0;
    /// The bytes after the last section, which a save does not keep.
    int64_t trailingBytes = 0;
    /// Why the load stopped, beside the message it reported; its cause is
    /// None once the file is loaded.
    LoadFailure loadFailure;

    /// Reads the file at `path` into this (empty) document; afterwards
    /// `loaded` says whether every section was read. Every problem is
    /// formatted into messageBuffer and reported to `diagnostics`; without
    /// them, on the console (ReportMessage).
    void LoadConstruction(const char* path);
    void LoadConstruction(const char* path, DiagnosticSink& diagnostics);
    /// The same, from a stream that is already open (memory, for example).
    void LoadConstruction(BinaryInput& file, DiagnosticSink& diagnostics);

    int ReadPointArray(BinaryInput& file, uint16_t classTag, DiagnosticSink& diagnostics);
    int ReadFormatArray(BinaryInput& file, int16_t recordCount, uint16_t classTag, DiagnosticSink& diagnostics);

    /// Reads and checks the face index section and builds `faces` from it.
    int DecodeFaceIndex(BinaryInput& file, int16_t recordCount, uint16_t classTag, DiagnosticSink& diagnostics);
    /// The number of records EncodeFaceIndex writes, in 16 bits.
    int16_t CountFaceIndexRecords() const;
    /// The same count without the 16-bit wrap.
    int64_t CountFaceIndexRecordsWide() const;
    void EncodeFaceIndex(BinaryOutput& file, uint16_t classTag) const;

    /// Composes the whole file in memory, exactly as SaveConstruction writes it.
    void WriteConstruction(BinaryOutput& file) const;
    /// Replaces the file at `path` with this construction. Returns 1 when the
    /// new content is in place; 0 after a failure reported to `diagnostics`
    /// (the console without them), the file then being left as it was.
    int SaveConstruction(const char* path) const;
    /// The same; with `backup` the old content stays under that name, and a
    /// backup that cannot be made stops the save before the file is touched.
    int SaveConstruction(const char* path, DiagnosticSink& diagnostics, const char* backup = nullptr) const;
    /// The same as part of `batch`: the new content is written now and put in
    /// place when the batch is committed. `saved` is then called with the
    /// failure (its cause None for a file saved), after a failure was
    /// reported to `diagnostics`, which must last until then; this
    /// construction need not.
    void SaveConstruction(const char* path, DiagnosticSink& diagnostics, const char* backup, ReplaceBatch& batch,
                          std::function<void(const SaveFailure& failure)> saved) const;
    /// Why the last save failed (its cause None when it succeeded) and the
    /// errno value of the call that failed, 0 when it failed before
    /// touching the file.
    mutable SaveFailure lastSaveFailure;
    /// The file this document was read from and what it was then: a save
    /// to that path is refused once another program has changed the file.
    std::string loadedPath;
    FileState loadedState;
    /// What the file at `path` must still be for a save to replace it: the
    /// state it was read in, when it is the file read; none otherwise.
    const FileState* ExpectedState(const char* path) const;
};
