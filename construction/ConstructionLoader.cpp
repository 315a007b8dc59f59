#include <initializer_list>

#include "BinaryInput.h"
#include "ConsoleDiagnostics.h"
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

// Reads a section's count word. A count that is missing or negative ends
// the load.
int ReadCount(BinaryInput& file, int16_t& count, DiagnosticSink& d)
{
    if (!file.ReadInt16(count))
        return Fail(d, kTruncated, file.Path());
    if (count < 0)
        return Fail(d, "Falsche Anzahl %d in %s!\n", count, file.Path());
    return 1;
}

int ReadClassHeader(BinaryInput& file, const char* name, const char* headerMessage, const char* nameMessage,
                    DiagnosticSink& d)
{
    if (!CheckWord(file, kNewClassMark, d) || !CheckWord(file, 0, d))
        return Fail(d, headerMessage, file.Path());
    if (!CheckClassName(file, name))
        return Fail(d, nameMessage, file.Path());
    return 1;
}

// Reads one of the three line sections and advances the running tag.
int ReadLineSection(BinaryInput& file, CountedList<LineRecord>& list, const char* name, uint16_t& tag,
                    DiagnosticSink& d)
{
    if (!ReadCount(file, list.count, d))
        return 0;
    if (list.count == 0)
        return 1;
    if (!ReadClassHeader(file, name, "Formatfehler 17 in %s!\n", "Formatfehler 18 in %s!\n", d))
        return 0;
    if (!list.Create(list.count))
        return Fail(d, kNoMemory, file.Path());
    switch (ReadFramedRecords(file, list.items, list.count, tag, d)) {
    case FramedRead::Read:
        break;
    case FramedRead::Truncated:
        return Fail(d, kTruncated, file.Path());
    case FramedRead::WrongTag:
        return Fail(d, "Formatfehler 20 in %s!\n", file.Path());
    }
    tag = AdvanceClassTag(tag, list.count);
    return 1;
}

// Every section of the file, in order; yields 0 at the first failure, which
// it has reported.
int ReadSections(CConstruction& c, BinaryInput& file, DiagnosticSink& d)
{
    const char* path = file.Path();
    for (uint16_t word : {2880, 0, 2025, 0})
        if (!CheckWord(file, word, d))
            return Fail(d, "Formatfehler 1 in %s!\n", path);

    uint16_t tag = kFirstClassTag;
    if (!ReadCount(file, c.points.count, d))
        return 0;
    if (c.points.count != 0) {
        if (!ReadClassHeader(file, kPointClass, "Formatfehler 7 in %s!\n", "Formatfehler 8 in %s!\n", d) ||
            !c.ReadPointArray(file, kFirstClassTag, d))
            return 0;
        tag = AdvanceClassTag(kFirstClassTag, c.points.count);
    }

    int16_t indexCount;
    if (!ReadCount(file, indexCount, d))
        return 0;
    if (indexCount != 0) {
        if (!ReadClassHeader(file, kIndexClass, "Formatfehler 13 in %s!\n", "Formatfehler 14 in %s!\n", d) ||
            !c.DecodeFaceIndex(file, indexCount, tag, d))
            return 0;
        // Every record read takes a class index, also those a canonical
        // stream would not hold.
        tag = AdvanceClassTag(tag, indexCount);
    }

    int16_t formatCount;
    if (!ReadCount(file, formatCount, d))
        return 0;
    // A construction without formats is written without the CObFormat class
    // header; one that has the header anyway is read as well.
    uint16_t next = 0;
    const bool formatHeader = formatCount != 0 || (file.PeekWord(next) && next == kNewClassMark);
    if (formatHeader &&
        !ReadClassHeader(file, kFormatClass, "Formatfehler 17 in %s!\n", "Formatfehler 18 in %s!\n", d))
        return 0;
    if (!c.ReadFormatArray(file, formatCount, tag, d))
        return 0;
    if (formatHeader)
        tag = AdvanceClassTag(tag, formatCount);

    if (!ReadLineSection(file, c.dashedLines, kDashedLineClass, tag, d) ||
        !ReadLineSection(file, c.lines, kLineClass, tag, d))
        return 0;

    // Read and compared directly, not with CheckWord: no "I: S:" line.
    uint16_t zero;
    if (!file.ReadWord(zero))
        return Fail(d, kTruncated, path);
    if (zero != 0)
        return Fail(d, "Formatfehler Juhu in %s!\n", path);

    return ReadLineSection(file, c.dimensionLines, kDimensionLineClass, tag, d);
}

}  // namespace

void CConstruction::LoadConstruction(const char* path)
{
    ConsoleDiagnostics console;
    LoadConstruction(path, console);
}

void CConstruction::LoadConstruction(const char* path, DiagnosticSink& d)
{
    BinaryInput file;
    if (!file.Open(path)) {
        Fail(d, "Can't open %s!\n", path);
        return;
    }
    loadedPath = path;
    loadedState = file.State();
    LoadConstruction(file, d);
}

void CConstruction::LoadConstruction(BinaryInput& file, DiagnosticSink& d)
{
    if (!ReadSections(*this, file, d))
        return;
    loaded = 1;
    const uint64_t end = file.Position();
    if (!file.AtEnd()) {
        trailingBytes = file.Size() > end ? static_cast<int64_t>(file.Size() - end) : 0;
        Fail(d, "EOF not found: %s!\n", file.Path());
    }
}

int CConstruction::ReadPointArray(BinaryInput& file, uint16_t classTag, DiagnosticSink& d)
{
    if (!points.Create(points.count))
        return Fail(d, kNoMemory, file.Path());
    switch (ReadFramedRecords(file, points.items, points.count, classTag, d)) {
    case FramedRead::Read:
        return 1;
    case FramedRead::Truncated:
        return Fail(d, kTruncated, file.Path());
    case FramedRead::WrongTag:
        break;
    }
    return Fail(d, "Formatfehler 12!\n");
}

int CConstruction::ReadFormatArray(BinaryInput& file, int16_t recordCount, uint16_t classTag, DiagnosticSink& d)
{
    if (!formats.Create(recordCount))
        return Fail(d, kNoMemory, file.Path());
    switch (ReadFramedRecords(file, formats.items, recordCount, classTag, d)) {
    case FramedRead::Read:
        return 1;
    case FramedRead::Truncated:
        return Fail(d, kTruncated, file.Path());
    case FramedRead::WrongTag:
        break;
    }
    // The expected tag sign-extended from 16 to 32 bits: 0x800C shows as ffff800c.
    return Fail(d, "Falscher Trenner2: %x!\n", static_cast<unsigned>(static_cast<int16_t>(classTag)));
}
