#include "BinaryOutput.h"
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

}  // namespace

void CConstruction::WriteConstruction(BinaryOutput& file) const
{
    // Room for every record and its class tag, so the buffer grows once.
    const auto records = [](int count, size_t size) { return count > 0 ? count * (size + 2) : 0; };
    file.Reserve(file.Size() + 128 + records(points.count, kPointRecordSize) +
                 static_cast<size_t>(CountFaceIndexRecordsWide()) * (kIndexRecordSize + 2) +
                 records(formats.count, kFormatRecordSize) +
                 records(dashedLines.count + lines.count + dimensionLines.count, kLineRecordSize));
    for (uint16_t word : {2880, 0, 2025, 0})
        file.WriteWord(word);

    uint16_t tag = kFirstClassTag;
    WriteOptionalSection(file, points, kPointClass, tag);

    // The face index section always has its class header: even no faces
    // take the six markers.
    const int16_t indexCount = CountFaceIndexRecords();
    file.WriteWord(static_cast<uint16_t>(indexCount));
    WriteClassHeader(file, kIndexClass);
    EncodeFaceIndex(file, tag);
    tag = AdvanceClassTag(tag, indexCount);

    WriteOptionalSection(file, formats, kFormatClass, tag);
    WriteOptionalSection(file, dashedLines, kDashedLineClass, tag);
    WriteOptionalSection(file, lines, kLineClass, tag);
    file.WriteWord(0);
    WriteOptionalSection(file, dimensionLines, kDimensionLineClass, tag);
}

int CConstruction::SaveConstruction(const char* path) const
{
    // A face list that needs more index records than a count word can hold
    // cannot be written faithfully; the file is left alone.
    if (CountFaceIndexRecordsWide() > 32767) {
        FormatMessage("Anzahl Flaechen nicht OK: %s!\n", path);
        Report();
        return 0;
    }

    BinaryOutput file;
    WriteConstruction(file);
    switch (ReplaceFileContents(path, file.Data(), file.Size())) {
    case ReplaceResult::Replaced:
        return 1;
    case ReplaceResult::CantOpen:
        FormatMessage("Can't open %s!\n", path);
        break;
    case ReplaceResult::CantWrite:
        FormatMessage("Can't write %s!\n", path);
        break;
    }
    Report();
    return 0;
}
