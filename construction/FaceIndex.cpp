
#include "BinaryInput.h"
#include "BinaryOutput.h"
#include "Construction.h"
#include "Diagnostics.h"
#include "LoadMessages.h"
#include "ObjectStream.h"
#include "RecordIo.h"

// The face index section, as records (value, flag):
//   (0,1) S single vertices   (1,1) L line vertices (pairs)
//   (4,1) T triangle vertices (7,1) Q quad vertices
//   (9,1) polygons, each a run of vertices closed by (9,1)
//   (9,1) end marker
// A vertex record has flag 0 and carries a point index in its low 16 bits.
// The section markers are the OpenGL primitive numbers.

namespace {

constexpr int32_t kPoints = 0;
constexpr int32_t kLines = 1;
constexpr int32_t kTriangles = 4;
constexpr int32_t kQuads = 7;
constexpr int32_t kPolygon = 9;

int16_t PointIndex(const CObIndex& record)
{
    return static_cast<int16_t>(static_cast<uint16_t>(record.value & 0xFFFF));
}

// A view of the records read, whose tests never look past the last one.
struct IndexRecords {
    const CObIndex* records;
    int size;

    bool IsMarker(int at, int32_t value) const
    {
        return at < size && records[at].flag == 1 && records[at].value == value;
    }
    bool IsVertex(int at) const { return at < size && records[at].flag == 0; }
    int RunLength(int at) const
    {
        int end = at;
        while (IsVertex(end))
            ++end;
        return end - at;
    }
};

// The four sections of fixed face size, in stream order.
struct FixedSection {
    int32_t marker;
    int32_t faceSize;
    const char* markerMessage;
    LoadCause markerCause;
    const char* lengthMessage;
    LoadCause lengthCause;
};
constexpr FixedSection kFixedSections[] = {
    {kPoints, 1, "Vert(0,1) nicht gefunden!\n", LoadCause::IndexStart, nullptr, LoadCause::None},
    {kLines, 2, "Vert(1,1) nicht gefunden!\n", LoadCause::IndexRunOpen, "2-Vert nicht OK!\n",
     LoadCause::OddLineVertices},
    {kTriangles, 3, "Vert(4,1) nicht gefunden!\n", LoadCause::IndexRunOpen, "3-Vert nicht OK!\n",
     LoadCause::TriangleVertices},
    {kQuads, 4, "Vert(7,1) nicht gefunden!\n", LoadCause::IndexRunOpen, "4-Vert nicht OK!\n",
     LoadCause::QuadVertices},
};

// Writes the records with the class tag between each two of them.
class IndexWriter {
public:
    IndexWriter(BinaryOutput& file, uint16_t classTag) : file_(file), classTag_(classTag) {}
    void Write(int32_t value, int32_t flag)
    {
        WriteFramedRecord(file_, CObIndex{value, flag}, !first_, classTag_);
        first_ = false;
    }
    void Marker(int32_t value) { Write(value, 1); }
    void Vertex(int16_t index) { Write(index, 0); }

private:
    BinaryOutput& file_;
    uint16_t classTag_;
    bool first_ = true;
};

}  // namespace

int CConstruction::DecodeFaceIndex(BinaryInput& file, int16_t recordCount, uint16_t classTag, DiagnosticSink& d)
{
    const int n = recordCount > 0 ? recordCount : 0;
    // The records serve only while the faces are made from them; a large
    // file's come from the room of its lists, on pages already brought in.
    CountedList<CObIndex> records;
    LoadFailure& f = loadFailure;
    if (!records.Create(static_cast<int16_t>(n), &arrayRoom))
        return Stop(f, LoadCause::NoMemory, Fail(d, kNoMemoryMessage, file.Path()));

    // Every record is read, and every class tag tested, before any record is
    // interpreted.
    const FramedRead one = ReadFramedRecords(file, records.items, n, classTag, d);
    switch (one) {
    case FramedRead::Read:
        break;
    case FramedRead::Truncated:
        return Stop(f, LoadCause::CutShort, Fail(d, kTruncatedMessage, file.Path()));
    case FramedRead::TagMissing:
    case FramedRead::WrongTag:
        return Stop(f, one == FramedRead::TagMissing ? LoadCause::CutShort : LoadCause::IndexTag,
                    Fail(d, "Falscher Trenner1: %x!\n", static_cast<unsigned>(static_cast<int16_t>(classTag))));
    }

    const IndexRecords seq{records.items, n};
    int sectionStart[4];
    int sectionLength[4];
    int at = 0;
    for (int s = 0; s < 4; ++s) {
        const FixedSection& section = kFixedSections[s];
        if (s > 0 && sectionLength[s - 1] % kFixedSections[s - 1].faceSize != 0)
            return Stop(f, kFixedSections[s - 1].lengthCause, Fail(d, "%s", kFixedSections[s - 1].lengthMessage));
        if (!seq.IsMarker(at, section.marker))
            return Stop(f, section.markerCause, Fail(d, "%s", section.markerMessage));
        sectionStart[s] = at + 1;  // behind the section's marker
        sectionLength[s] = seq.RunLength(sectionStart[s]);
        at = sectionStart[s] + sectionLength[s];
    }
    if (sectionLength[3] % 4 != 0)
        return Stop(f, LoadCause::QuadVertices, Fail(d, "4-Vert nicht OK!\n"));
    if (!seq.IsMarker(at, kPolygon))
        return Stop(f, LoadCause::IndexRunOpen, Fail(d, "Vert(9,1) nicht gefunden!\n"));
    ++at;

    const int polygonsStart = at;
    int polygonCount = 0;
    while (seq.IsVertex(at)) {
        at += seq.RunLength(at);
        if (!seq.IsMarker(at, kPolygon))
            return Stop(f, LoadCause::IndexRunOpen, Fail(d, "Vert(9,1) nicht gefunden!\n"));
        ++at;
        ++polygonCount;
    }
    if (!seq.IsMarker(at, kPolygon))
        return Stop(f, LoadCause::IndexEnd, Fail(d, "Ende-Vert(9,1) nicht gefunden!\n"));
    // Records behind the end marker take no part in the faces.

    int32_t faceCount = polygonCount;
    for (int s = 0; s < 4; ++s)
        faceCount += sectionLength[s] / kFixedSections[s].faceSize;
    if (faceCount > kMaxCount)
        return Stop(f, LoadCause::TooManyFaces, Fail(d, "Anzahl Flaechen nicht OK!\n"));

    if (!faces.Create(static_cast<int16_t>(faceCount), &arrayRoom))
        return Stop(f, LoadCause::NoMemory, Fail(d, kNoMemoryMessage, file.Path()));

    int next = 0;
    for (int s = 0; s < 4; ++s) {
        const int size = kFixedSections[s].faceSize;
        for (int r = 0; r < sectionLength[s]; r += size) {
            Face& face = faces[next++];
            face.count = size;
            for (int k = 0; k < size; ++k)
                face.vertices[k] = PointIndex(records[sectionStart[s] + r + k]);
        }
    }
    at = polygonsStart;
    while (seq.IsVertex(at)) {
        const int length = seq.RunLength(at);
        Face& face = faces[next++];
        if (!face.Resize(length))
            return Stop(f, LoadCause::NoMemory, Fail(d, kNoMemoryMessage, file.Path()));
        for (int k = 0; k < length; ++k)
            face.SetVertex(k, PointIndex(records[at + k]));
        at += length + 1;  // the vertices and the polygon's closing marker
    }

    for (int i = 0; i < faces.count; ++i) {
        const Face& face = faces[i];
        for (int32_t k = 0; k < face.count; ++k) {
            const int16_t vertex = face.Vertex(k);
            // The face's position in the list and the point index it names.
            if (vertex >= points.count) {
                f.face = i, f.point = vertex;
                return Stop(f, LoadCause::BadPoint, Fail(d, "Falscher Punkt: %d, %d!\n", i, vertex));
            }
        }
    }
    return 1;
}

int64_t CConstruction::CountFaceIndexRecordsWide() const
{
    int64_t records = 6;  // five section markers and the end marker
    for (int f = 0; f < faces.count; ++f) {
        const int64_t size = faces[f].count;
        records += size + (size > 4 ? 1 : 0);  // a polygon has its terminator
    }
    return records;
}

int16_t CConstruction::CountFaceIndexRecords() const
{
    return static_cast<int16_t>(static_cast<uint16_t>(CountFaceIndexRecordsWide() & 0xFFFF));
}

void CConstruction::EncodeFaceIndex(BinaryOutput& file, uint16_t classTag) const
{
    IndexWriter out(file, classTag);
    for (const FixedSection& section : kFixedSections) {
        out.Marker(section.marker);
        for (int f = 0; f < faces.count; ++f)
            if (faces[f].count == section.faceSize)
                for (int32_t k = 0; k < section.faceSize; ++k)
                    out.Vertex(faces[f].Vertex(k));
    }
    out.Marker(kPolygon);
    for (int f = 0; f < faces.count; ++f) {
        const Face& face = faces[f];
        if (face.count <= 4)
            continue;
        for (int32_t k = 0; k < face.count; ++k)
            out.Vertex(face.Vertex(k));
        out.Marker(kPolygon);
    }
    out.Marker(kPolygon);
}
