#include <algorithm>
#include <cstring>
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
int ReadCount(BinaryInput& file, int16_t& count, LoadFailure& f, DiagnosticSink& d)
{
    if (!file.ReadInt16(count))
        return Stop(f, LoadCause::CutShort, Fail(d, kTruncated, file.Path()));
    if (count < 0)
        return Stop(f, LoadCause::NegativeCount, Fail(d, "Falsche Anzahl %d in %s!\n", count, file.Path()));
    return 1;
}

/// A class header's messages and causes: for its framing words, for its name.
struct HeaderChecks {
    const char* headerMessage;
    LoadCause headerCause;
    const char* nameMessage;
    LoadCause nameCause;
};

constexpr HeaderChecks kPointHeader{"Formatfehler 7 in %s!\n", LoadCause::NoPointHeader, "Formatfehler 8 in %s!\n",
                                    LoadCause::PointClass};
constexpr HeaderChecks kIndexHeader{"Formatfehler 13 in %s!\n", LoadCause::NoIndexHeader,
                                    "Formatfehler 14 in %s!\n", LoadCause::IndexClass};
constexpr HeaderChecks kListHeader{"Formatfehler 17 in %s!\n", LoadCause::NoListHeader, "Formatfehler 18 in %s!\n",
                                   LoadCause::ListClass};

int ReadClassHeader(BinaryInput& file, const char* name, const HeaderChecks& checks, LoadFailure& f,
                    DiagnosticSink& d)
{
    for (const uint16_t word : {kNewClassMark, uint16_t{0}}) {
        // A word the file does not have: it ends here.
        uint16_t next;
        const LoadCause cause = file.PeekWord(next) ? checks.headerCause : LoadCause::CutShort;
        if (!CheckWord(file, word, d))
            return Stop(f, cause, Fail(d, checks.headerMessage, file.Path()));
    }
    // The name's length word, and its bytes where the length is the one
    // expected, are there, or the file ends inside the name.
    uint16_t length;
    const size_t expected = std::strlen(name);
    const bool whole = file.PeekWord(length) && (length != expected || file.Peek(2 + expected) != nullptr);
    if (!CheckClassName(file, name))
        return Stop(f, whole ? checks.nameCause : LoadCause::CutShort, Fail(d, checks.nameMessage, file.Path()));
    return 1;
}

// Reads one of the three line sections and advances the running tag.
int ReadLineSection(BinaryInput& file, CountedList<LineRecord>& list, const char* name, uint16_t& tag,
                    LargeMemory& room, LoadFailure& f, DiagnosticSink& d)
{
    if (!ReadCount(file, list.count, f, d))
        return 0;
    if (list.count == 0)
        return 1;
    if (!ReadClassHeader(file, name, kListHeader, f, d))
        return 0;
    if (!list.Create(list.count, &room))
        return Stop(f, LoadCause::NoMemory, Fail(d, kNoMemory, file.Path()));
    switch (ReadFramedRecords(file, list.items, list.count, tag, d)) {
    case FramedRead::Read:
        break;
    case FramedRead::Truncated:
        return Stop(f, LoadCause::CutShort, Fail(d, kTruncated, file.Path()));
    case FramedRead::TagMissing:
        return Stop(f, LoadCause::CutShort, Fail(d, "Formatfehler 20 in %s!\n", file.Path()));
    case FramedRead::WrongTag:
        return Stop(f, LoadCause::LineTag, Fail(d, "Formatfehler 20 in %s!\n", file.Path()));
    }
    tag = AdvanceClassTag(tag, list.count);
    return 1;
}

// Every section of the file, in order; yields 0 at the first failure, which
// it has reported.
int ReadSections(CConstruction& c, BinaryInput& file, DiagnosticSink& d)
{
    const char* path = file.Path();
    LoadFailure& f = c.loadFailure;
    for (uint16_t word : {2880, 0, 2025, 0})
        if (!CheckWord(file, word, d))
            return Stop(f, LoadCause::NotAConstruction, Fail(d, "Formatfehler 1 in %s!\n", path));

    uint16_t tag = kFirstClassTag;
    if (!ReadCount(file, c.points.count, f, d))
        return 0;
    if (c.points.count != 0) {
        if (!ReadClassHeader(file, kPointClass, kPointHeader, f, d) ||
            !c.ReadPointArray(file, kFirstClassTag, d))
            return 0;
        tag = AdvanceClassTag(kFirstClassTag, c.points.count);
    }

    int16_t indexCount;
    if (!ReadCount(file, indexCount, f, d))
        return 0;
    if (indexCount != 0) {
        if (!ReadClassHeader(file, kIndexClass, kIndexHeader, f, d) ||
            !c.DecodeFaceIndex(file, indexCount, tag, d))
            return 0;
        // Every record read takes a class index, also those a canonical
        // stream would not hold.
        tag = AdvanceClassTag(tag, indexCount);
    }

    int16_t formatCount;
    if (!ReadCount(file, formatCount, f, d))
        return 0;
    // A construction without formats is written without the CObFormat class
    // header; one that has the header anyway is read as well.
    uint16_t next = 0;
    const bool formatHeader = formatCount != 0 || (file.PeekWord(next) && next == kNewClassMark);
    if (formatHeader &&
        !ReadClassHeader(file, kFormatClass, kListHeader, f, d))
        return 0;
    if (!c.ReadFormatArray(file, formatCount, tag, d))
        return 0;
    if (formatHeader)
        tag = AdvanceClassTag(tag, formatCount);

    if (!ReadLineSection(file, c.dashedLines, kDashedLineClass, tag, c.arrayRoom, f, d) ||
        !ReadLineSection(file, c.lines, kLineClass, tag, c.arrayRoom, f, d))
        return 0;

    // Read and compared directly, not with CheckWord: no "I: S:" line.
    uint16_t zero;
    if (!file.ReadWord(zero))
        return Stop(f, LoadCause::CutShort, Fail(d, kTruncated, path));
    if (zero != 0)
        return Stop(f, LoadCause::ZeroWord, Fail(d, "Formatfehler Juhu in %s!\n", path));

    return ReadLineSection(file, c.dimensionLines, kDimensionLineClass, tag, c.arrayRoom, f, d);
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
    ReadRefusal refusal;
    if (!file.Open(path, &refusal)) {
        Stop(loadFailure, LoadCause::CantOpen, Fail(d, "Can't open %s!\n", path));
        loadFailure.error = refusal.error;
        loadFailure.kind = refusal.kind;
        return;
    }
    loadedPath = path;
    loadedState = file.State();
    LoadConstruction(file, d);
}

void CConstruction::LoadConstruction(BinaryInput& file, DiagnosticSink& d)
{
    // A large file's arrays take their fresh memory at once, in large pages
    // where the system has them; a small file's come from the heap. Room
    // for 2.5 bytes of arrays a byte of the file (a face of one index
    // record takes 2.4), and never more than the fullest lists take.
    constexpr uint64_t kLargeFile = uint64_t{1} << 20;
    constexpr uint64_t kFullest =
        uint64_t{kMaxCount} * (sizeof(CObPunkt) + sizeof(Face) + sizeof(CObFormat) + 3 * sizeof(LineRecord)) + 4096;
    if (file.Size() >= kLargeFile)
        arrayRoom.Reserve(static_cast<size_t>(std::min(file.Size() / 2 * 5, kFullest)));
    if (!ReadSections(*this, file, d)) {
        // A read the system refused ends the load as a short read does, with
        // that read's message; its cause is the system's error.
        if (file.ReadError() != 0)
            loadFailure = {.cause = LoadCause::ReadFailed, .error = file.ReadError()};
        return;
    }
    loaded = 1;
    loadFailure = {};
    const uint64_t end = file.Position();
    if (!file.AtEnd()) {
        trailingBytes = file.Size() > end ? static_cast<int64_t>(file.Size() - end) : 0;
        Fail(d, "EOF not found: %s!\n", file.Path());
    }
}

int CConstruction::ReadPointArray(BinaryInput& file, uint16_t classTag, DiagnosticSink& d)
{
    if (!points.Create(points.count, &arrayRoom))
        return Stop(loadFailure, LoadCause::NoMemory, Fail(d, kNoMemory, file.Path()));
    switch (ReadFramedRecords(file, points.items, points.count, classTag, d)) {
    case FramedRead::Read:
        return 1;
    case FramedRead::Truncated:
        return Stop(loadFailure, LoadCause::CutShort, Fail(d, kTruncated, file.Path()));
    case FramedRead::TagMissing:
        return Stop(loadFailure, LoadCause::CutShort, Fail(d, "Formatfehler 12!\n"));
    case FramedRead::WrongTag:
        break;
    }
    return Stop(loadFailure, LoadCause::PointTag, Fail(d, "Formatfehler 12!\n"));
}

int CConstruction::ReadFormatArray(BinaryInput& file, int16_t recordCount, uint16_t classTag, DiagnosticSink& d)
{
    if (!formats.Create(recordCount, &arrayRoom))
        return Stop(loadFailure, LoadCause::NoMemory, Fail(d, kNoMemory, file.Path()));
    const FramedRead read = ReadFramedRecords(file, formats.items, recordCount, classTag, d);
    if (read == FramedRead::Read)
        return 1;
    if (read == FramedRead::Truncated)
        return Stop(loadFailure, LoadCause::CutShort, Fail(d, kTruncated, file.Path()));
    // The expected tag sign-extended from 16 to 32 bits: 0x800C shows as ffff800c.
    return Stop(loadFailure, read == FramedRead::TagMissing ? LoadCause::CutShort : LoadCause::FormatTag,
                Fail(d, "Falscher Trenner2: %x!\n", static_cast<unsigned>(static_cast<int16_t>(classTag))));
}
