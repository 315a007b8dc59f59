#include <algorithm>
#include <string>

#include "BinaryOutput.h"
#include "ConsoleDiagnostics.h"
#include "Construction.h"
#include "Diagnostics.h"
#include "FileReplace.h"
#include "ObjectStream.h"
#include "RecordIo.h"
#include "ReplaceBatch.h"

namespace {

// A section that has its class header only when it holds objects, its
// records in runs of about `pieceBytes` with `pieceDone` after each run but
// the last. 0 as soon as `pieceDone` returns 0.
template <class T, class PieceDone>
int WriteOptionalSection(BinaryOutput& file, const CountedList<T>& list, const char* name, uint16_t& tag,
                         size_t pieceBytes, PieceDone&& pieceDone)
{
    file.WriteWord(static_cast<uint16_t>(list.count));
    if (list.count == 0)
        return 1;
    WriteClassHeader(file, name);
    const int piece = static_cast<int>(std::clamp<size_t>(pieceBytes / (kRecordSize<T> + 2), 1, kMaxCount));
    for (int at = 0; at < list.count; at += piece) {
        if (at > 0 && !pieceDone())
            return 0;
        WriteFramedRecords(file, list.items + at, std::min(piece, list.count - at), tag, at > 0);
    }
    tag = AdvanceClassTag(tag, list.count);
    return 1;
}

// Composes the file a section at a time, the record sections in runs of
// about `pieceBytes`; `sectionDone` is called after each and may hand the
// bytes on. Stops as soon as it returns 0.
template <class SectionDone>
int ComposeConstruction(const CConstruction& c, BinaryOutput& file, size_t room, size_t pieceBytes,
                        SectionDone&& sectionDone)
{
    file.Reserve(room);
    for (uint16_t word : {2880, 0, 2025, 0})
        file.WriteWord(word);

    uint16_t tag = kFirstClassTag;
    if (!WriteOptionalSection(file, c.points, kPointClass, tag, pieceBytes, sectionDone) || !sectionDone())
        return 0;

    // The face index section always has its class header: even no faces
    // take the six markers.
    const int16_t indexCount = c.CountFaceIndexRecords();
    file.WriteWord(static_cast<uint16_t>(indexCount));
    WriteClassHeader(file, kIndexClass);
    c.EncodeFaceIndex(file, tag);
    tag = AdvanceClassTag(tag, indexCount);
    if (!sectionDone())
        return 0;

    if (!WriteOptionalSection(file, c.formats, kFormatClass, tag, pieceBytes, sectionDone) || !sectionDone())
        return 0;
    if (!WriteOptionalSection(file, c.dashedLines, kDashedLineClass, tag, pieceBytes, sectionDone) || !sectionDone())
        return 0;
    if (!WriteOptionalSection(file, c.lines, kLineClass, tag, pieceBytes, sectionDone))
        return 0;
    file.WriteWord(0);
    if (!sectionDone())
        return 0;
    return WriteOptionalSection(file, c.dimensionLines, kDimensionLineClass, tag, pieceBytes, sectionDone) &&
           sectionDone();
}

// Room for the records of each section, each with the 2 bytes of a class tag
// (one more than the section holds).
struct SectionSizes {
    size_t points, faceIndex, formats, dashedLines, lines, dimensionLines;
};

SectionSizes SizesOf(const CConstruction& c)
{
    const auto records = [](int count, size_t size) { return count > 0 ? count * (size + 2) : 0; };
    return {records(c.points.count, kPointRecordSize),
            static_cast<size_t>(c.CountFaceIndexRecordsWide()) * (kIndexRecordSize + 2),
            records(c.formats.count, kFormatRecordSize),
            records(c.dashedLines.count, kLineRecordSize),
            records(c.lines.count, kLineRecordSize),
            records(c.dimensionLines.count, kLineRecordSize)};
}

// The header words and class headers of every section together.
constexpr size_t kFramingRoom = 256;

// The pieces a save hands on: few enough for few writes, small enough that
// one buffer, used again for every piece, costs the process few fresh pages.
constexpr size_t kPieceBytes = size_t{256} << 10;
/// From this size on the buffer is worth a room of its own.
constexpr size_t kLargeBuffer = size_t{512} << 10;

/// The file as it is saved, made a piece at a time, so that no more than a
/// piece (or the face index section) is held at once.
class ConstructionContent final : public ContentSource {
public:
    explicit ConstructionContent(const CConstruction& c) : construction_(c) {}
    int WriteTo(ContentSink& sink) const override
    {
        const SectionSizes s = SizesOf(construction_);
        const size_t whole = s.points + s.faceIndex + s.formats + s.dashedLines + s.lines + s.dimensionLines;
        const size_t room = std::min(whole, std::max(s.faceIndex, kPieceBytes) + kPieceBytes);
        // A large buffer in large pages, where the system has them: a few
        // faults instead of one for every 4 KiB. The space the lists left
        // in their own room serves first, on pages they have brought in
        // already; else a room of its own, which outlives the buffer that
        // points into it.
        LargeMemory pages;
        BinaryOutput file;
        if (room >= kLargeBuffer) {
            const size_t bytes = room + kFramingRoom;
            void* memory = construction_.arrayRoom.Lend(bytes);
            if (memory == nullptr && pages.Reserve(bytes))
                memory = pages.Take(bytes);
            file.MoveInto(static_cast<unsigned char*>(memory), bytes);
        }
        // Sections smaller than a piece go on together, so that a small file
        // is one write.
        const auto handOn = [&] {
            const int written = file.Size() == 0 || sink.Write(file.Data(), file.Size());
            file.Clear();
            return written;
        };
        return ComposeConstruction(construction_, file, room + kFramingRoom, kPieceBytes,
                                   [&] { return file.Size() < kPieceBytes || handOn(); }) &&
               handOn();
    }

private:
    const CConstruction& construction_;
};

}  // namespace

void CConstruction::WriteConstruction(BinaryOutput& file) const
{
    // Room for the whole file, so the buffer grows once.
    const SectionSizes s = SizesOf(*this);
    const size_t room = file.Size() + kFramingRoom + s.points + s.faceIndex + s.formats + s.dashedLines + s.lines +
                        s.dimensionLines;
    ComposeConstruction(*this, file, room, room, [] { return 1; });
}

int CConstruction::SaveConstruction(const char* path) const
{
    ConsoleDiagnostics console;
    return SaveConstruction(path, console);
}

namespace {

/// The cause a replacement's result stands for.
SaveCause CauseOf(ReplaceResult result)
{
    switch (result) {
    case ReplaceResult::Replaced:
        return SaveCause::None;
    case ReplaceResult::CantOpen:
    case ReplaceResult::NotAFile:
        return SaveCause::CantOpen;
    case ReplaceResult::CantBackUp:
        return SaveCause::CantBackUp;
    case ReplaceResult::CantWrite:
    case ReplaceResult::Changed:
    case ReplaceResult::CantHold:
    case ReplaceResult::Busy:
    case ReplaceResult::Mixed:
        break;
    }
    return SaveCause::CantWrite;
}

/// 1 for a file saved; otherwise 0 after its failure was reported.
int Reported(const SaveFailure& failure, const char* path, DiagnosticSink& d)
{
    switch (failure.cause) {
    case SaveCause::None:
        return 1;
    case SaveCause::TooManyFaces:
        return Fail(d, "Anzahl Flaechen nicht OK: %s!\n", path);
    case SaveCause::CantOpen:
        return Fail(d, "Can't open %s!\n", path);
    case SaveCause::CantBackUp:
        return Fail(d, "Can't back up %s!\n", path);
    case SaveCause::CantWrite:
        break;
    }
    return Fail(d, "Can't write %s!\n", path);
}

}  // namespace

const FileState* CConstruction::ExpectedState(const char* path) const
{
    // The file read is saved only as long as no other program changed it.
    return loadedState.known && loadedPath == path ? &loadedState : nullptr;
}

int CConstruction::SaveConstruction(const char* path, DiagnosticSink& d, const char* backup) const
{
    lastSaveFailure = {};
    // A face list that needs more index records than a count word can hold
    // cannot be written faithfully; the file is left alone.
    if (CountFaceIndexRecordsWide() > kMaxCount)
        lastSaveFailure.cause = SaveCause::TooManyFaces;
    else
        lastSaveFailure.cause = CauseOf(ReplaceFileContents(path, ConstructionContent(*this), &lastSaveFailure.error,
                                                            backup, ExpectedState(path)));
    return Reported(lastSaveFailure, path, d);
}

void CConstruction::SaveConstruction(const char* path, DiagnosticSink& d, const char* backup, ReplaceBatch& batch,
                                     std::function<void(const SaveFailure& failure)> saved) const
{
    if (CountFaceIndexRecordsWide() > kMaxCount) {
        const SaveFailure failure{.cause = SaveCause::TooManyFaces, .error = 0};
        Reported(failure, path, d);
        saved(failure);
        return;
    }
    batch.Add(
        path, ConstructionContent(*this), backup,
        [path = std::string(path), &d, saved = std::move(saved)](ReplaceResult result, int error) {
            const SaveFailure failure{.cause = CauseOf(result), .error = result == ReplaceResult::Replaced ? 0 : error};
            Reported(failure, path.c_str(), d);
            saved(failure);
        },
        ExpectedState(path));
}
