#include <algorithm>

#include "BinaryOutput.h"
#include "ConsoleDiagnostics.h"
#include "Construction.h"
#include "Diagnostics.h"
#include "FileReplace.h"
#include "ObjectStream.h"
#include "RecordIo.h"

namespace {

// A section that has its class header only when it holds objects.
template <class T>
void WriteOptionalSection(BinaryOutput& file, const CountedList<T>& list, const char* name, uint16_t& tag)
{
    file.WriteWord(static_cast<uint16_t>(list.count));
    if (list.count == 0)
        return;
    WriteClassHeader(file, name);
    WriteFramedRecords(file, list.items, list.count, tag);
    tag = AdvanceClassTag(tag, list.count);
}

// Composes the file a section at a time; `sectionDone` is called after each
// and may hand the bytes on. Stops as soon as it returns 0.
template <class SectionDone>
int ComposeConstruction(const CConstruction& c, BinaryOutput& file, size_t room, SectionDone&& sectionDone)
{
    file.Reserve(room);
    for (uint16_t word : {2880, 0, 2025, 0})
        file.WriteWord(word);

    uint16_t tag = kFirstClassTag;
    WriteOptionalSection(file, c.points, kPointClass, tag);
    if (!sectionDone())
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

    WriteOptionalSection(file, c.formats, kFormatClass, tag);
    if (!sectionDone())
        return 0;
    WriteOptionalSection(file, c.dashedLines, kDashedLineClass, tag);
    if (!sectionDone())
        return 0;
    WriteOptionalSection(file, c.lines, kLineClass, tag);
    file.WriteWord(0);
    if (!sectionDone())
        return 0;
    WriteOptionalSection(file, c.dimensionLines, kDimensionLineClass, tag);
    return sectionDone();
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

/// The file as it is saved, made a section at a time, so that no more than
/// the largest section is held at once.
class ConstructionContent final : public ContentSource {
public:
    explicit ConstructionContent(const CConstruction& c) : construction_(c) {}
    int WriteTo(ContentSink& sink) const override
    {
        const SectionSizes s = SizesOf(construction_);
        const size_t largest = std::max({s.points, s.faceIndex, s.formats, s.dashedLines, s.lines, s.dimensionLines});
        BinaryOutput file;
        return ComposeConstruction(construction_, file, largest + kFramingRoom, [&] {
            const int written = file.Size() == 0 || sink.Write(file.Data(), file.Size());
            file.Clear();
            return written;
        });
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
    ComposeConstruction(*this, file, room, [] { return 1; });
}

int CConstruction::SaveConstruction(const char* path) const
{
    ConsoleDiagnostics console;
    return SaveConstruction(path, console);
}

int CConstruction::SaveConstruction(const char* path, DiagnosticSink& d, const char* backup) const
{
    // A face list that needs more index records than a count word can hold
    // cannot be written faithfully; the file is left alone.
    if (CountFaceIndexRecordsWide() > kMaxCount)
        return Fail(d, "Anzahl Flaechen nicht OK: %s!\n", path);

    lastSaveError = 0;
    // The file read is saved only as long as no other program changed it.
    const FileState* expected = loadedState.known && loadedPath == path ? &loadedState : nullptr;
    switch (ReplaceFileContents(path, ConstructionContent(*this), &lastSaveError, backup, expected)) {
    case ReplaceResult::Replaced:
        return 1;
    case ReplaceResult::CantOpen:
    case ReplaceResult::NotAFile:
        return Fail(d, "Can't open %s!\n", path);
    case ReplaceResult::CantBackUp:
        return Fail(d, "Can't back up %s!\n", path);
    case ReplaceResult::CantWrite:
    case ReplaceResult::Changed:
    case ReplaceResult::CantHold:
        break;
    }
    return Fail(d, "Can't write %s!\n", path);
}
