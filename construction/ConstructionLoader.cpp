#include "BinaryInput.h"
#include "Construction.h"
#include "Diagnostics.h"
#include "LoadMessages.h"
#include "ObjectStream.h"
#include "RecordIo.h"

// File layout, every number little-endian, no gaps:
//   header            2880, 0, 2025, 0
//   points            count P; if P: CObPunkt class header, P records, tag 0x8001 between
//   face index        count N; if N: CObIndex class header, N records, running tag between
//   formats           count F; CObFormat class header (may be missing when F is 0), F records
//   dashed lines      count D; if D: CObStrichLinie class header, D records
//   lines             count L; if L: CObLinie class header, L records
//   zero word         0
//   dimension lines   count M; if M: CObMassLinie class header, M records
// and nothing after.

namespace {

constexpr const char* kTruncated = kTruncatedMessage;
constexpr const char* kNoMemory = kNoMemoryMessage;

// Formats a message naming the file, reports it and yields 0.
int Fail(const CConstruction& document, const char* format, const char* path)
{
    FormatMessage(format, path);
    document.Report();
    return 0;
}

// Reads a section's count word. A count that is missing or negative ends
// the load.
int ReadCount(const CConstruction& document, BinaryInput& file, int16_t& count)
{
    if (!file.ReadInt16(count))
        return Fail(document, kTruncated, file.Path());
    if (count < 0) {
        FormatMessage("Falsche Anzahl %d in %s!\n", count, file.Path());
        document.Report();
        return 0;
    }
    return 1;
}

int ReadClassHeader(const CConstruction& document, BinaryInput& file, const char* name,
                    const char* headerMessage, const char* nameMessage)
{
    if (!CheckWord(file, kNewClassMark) || !CheckWord(file, 0))
        return Fail(document, headerMessage, file.Path());
    if (!CheckClassName(file, name))
        return Fail(document, nameMessage, file.Path());
    return 1;
}

// Reads one of the three line sections and advances the running tag.
int ReadLineSection(const CConstruction& document, BinaryInput& file, CountedList<LineRecord>& list,
                    const char* name, uint16_t& tag)
{
    if (!ReadCount(document, file, list.count))
        return 0;
    if (list.count == 0)
        return 1;
    if (!ReadClassHeader(document, file, name, "Formatfehler 17 in %s!\n", "Formatfehler 18 in %s!\n"))
        return 0;
    if (!list.Allocate(list.count))
        return Fail(document, kNoMemory, file.Path());
    switch (ReadFramedRecords(file, list.items, list.count, tag)) {
    case FramedRead::Read:
        break;
    case FramedRead::Truncated:
        return Fail(document, kTruncated, file.Path());
    case FramedRead::WrongTag:
        return Fail(document, "Formatfehler 20 in %s!\n", file.Path());
    }
    tag = AdvanceClassTag(tag, list.count);
    return 1;
}

}  // namespace

void CConstruction::LoadConstruction(const char* path)
{
    BinaryInput file;
    if (!file.Open(path)) {
        Fail(*this, "Can't open %s!\n", path);
        return;
    }
    LoadConstruction(file);
}

void CConstruction::LoadConstruction(BinaryInput& file)
{
    const char* path = file.Path();

    static constexpr uint16_t kHeader[] = {2880, 0, 2025, 0};
    for (uint16_t word : kHeader)
        if (!CheckWord(file, word)) {
            Fail(*this, "Formatfehler 1 in %s!\n", path);
            return;
        }

    uint16_t tag = kFirstClassTag;
    if (!ReadCount(*this, file, points.count))
        return;
    if (points.count != 0) {
        if (!ReadClassHeader(*this, file, kPointClass, "Formatfehler 7 in %s!\n", "Formatfehler 8 in %s!\n") ||
            !ReadPointArray(file, kFirstClassTag))
            return;
        tag = AdvanceClassTag(kFirstClassTag, points.count);
    }

    int16_t indexCount;
    if (!ReadCount(*this, file, indexCount))
        return;
    if (indexCount != 0) {
        if (!ReadClassHeader(*this, file, kIndexClass, "Formatfehler 13 in %s!\n", "Formatfehler 14 in %s!\n") ||
            !DecodeFaceIndex(file, indexCount, tag))
            return;
        // Every record read takes a class index, also those a canonical
        // stream would not hold.
        tag = AdvanceClassTag(tag, indexCount);
    }

    int16_t formatCount;
    if (!ReadCount(*this, file, formatCount))
        return;
    // A construction without formats is written without the CObFormat class
    // header; one that has the header anyway is read as well.
    uint16_t next = 0;
    const bool formatHeader = formatCount != 0 || (file.PeekWord(next) && next == kNewClassMark);
    if (formatHeader &&
        !ReadClassHeader(*this, file, kFormatClass, "Formatfehler 17 in %s!\n", "Formatfehler 18 in %s!\n"))
        return;
    if (!ReadFormatArray(file, formatCount, tag))
        return;
    if (formatHeader)
        tag = AdvanceClassTag(tag, formatCount);

    if (!ReadLineSection(*this, file, dashedLines, kDashedLineClass, tag) ||
        !ReadLineSection(*this, file, lines, kLineClass, tag))
        return;

    uint16_t zero;
    if (!file.ReadWord(zero)) {
        Fail(*this, kTruncated, path);
        return;
    }
    if (zero != 0) {
        Fail(*this, "Formatfehler Juhu in %s!\n", path);
        return;
    }

    if (!ReadLineSection(*this, file, dimensionLines, kDimensionLineClass, tag))
        return;

    loaded = 1;
    if (!file.AtEnd())
        Fail(*this, "EOF not found: %s!\n", path);
}

int CConstruction::ReadPointArray(BinaryInput& file, uint16_t classTag)
{
    if (!points.Allocate(points.count))
        return Fail(*this, kNoMemory, file.Path());
    switch (ReadFramedRecords(file, points.items, points.count, classTag)) {
    case FramedRead::Read:
        break;
    case FramedRead::Truncated:
        return Fail(*this, kTruncated, file.Path());
    case FramedRead::WrongTag:
        FormatMessage("Formatfehler 12!\n");
        Report();
        return 0;
    }
    return 1;
}

int CConstruction::ReadFormatArray(BinaryInput& file, int16_t recordCount, uint16_t classTag)
{
    if (!formats.Allocate(recordCount))
        return Fail(*this, kNoMemory, file.Path());
    formats.count = recordCount;
    switch (ReadFramedRecords(file, formats.items, recordCount, classTag)) {
    case FramedRead::Read:
        break;
    case FramedRead::Truncated:
        return Fail(*this, kTruncated, file.Path());
    case FramedRead::WrongTag:
        FormatMessage("Falscher Trenner2: %x!\n", static_cast<unsigned>(static_cast<int16_t>(classTag)));
        Report();
        return 0;
    }
    return 1;
}
