/*
 * Loads documents from memory, tests them for consistency and compares them. Each test returns an
 * empty string when all is well, else a text about the first fault, so that one result can be
 * passed on or tried after another. Records are compared by their bytes, faces vertex by vertex.
 * Both face comparisons first build a list of pointers in the order expected and then share one
 * loop.
 */
#include "DocumentChecks.h"

#include <vector>

#include "BinaryInput.h"
#include "RecordIo.h"

void LoadFromMemory(CConstruction& document, KeptDiagnostics& diagnostics, const uint8_t* data, size_t size,
                    const char* name)
{
    BinaryInput input;
    input.OpenMemory(data, size, name);
    document.LoadConstruction(input, diagnostics);
}

namespace {

// The counts are compared first, so that each index of the loop is valid in both lists.
template <class T>
std::string ListDifference(const char* name, const CountedList<T>& a, const CountedList<T>& b)
{
    if (a.count != b.count)
        return std::string(name) + ": counts differ";
    for (int i = 0; i < a.count; ++i)
        if (!SameRecordBytes(a[i], b[i]))
            return std::string(name) + ": record " + std::to_string(i) + " differs";
    return {};
}

// An empty list may do without an array unless `arrayAlways` is set, as it is for the formats.
template <class T>
std::string ListFault(const char* name, const CountedList<T>& list, bool arrayAlways)
{
    if (list.count < 0)
        return std::string(name) + ": negative count";
    if ((list.count > 0 || arrayAlways) && list.items == nullptr)
        return std::string(name) + ": no array";
    return {};
}

// The group a face goes into when it is encoded.
int GroupOf(const Face& face)
{
    // Counts of 1 to 4 are their own group and 7 gives 5. A count below 1 gives a group that no
    // pass of FaceDifferenceAfterEncoding asks for.
    return face.count > 4 ? 5 : face.count;
}

}  // namespace

std::string LoadedDocumentFault(const CConstruction& document)
{
    // All six texts are made before the first is looked at; ListFault reads no record, so a
    // missing array does no harm here. The faces are entered only afterwards, because
    // FaceListFault takes their array for granted.
    for (const std::string& fault :
         {ListFault("points", document.points, false), ListFault("faces", document.faces, false),
          ListFault("formats", document.formats, true), ListFault("dashed lines", document.dashedLines, false),
          ListFault("lines", document.lines, false), ListFault("dimension lines", document.dimensionLines, false)})
        if (!fault.empty())
            return fault;
    return FaceListFault(document);
}

std::string FaceListFault(const CConstruction& document)
{
    for (int f = 0; f < document.faces.count; ++f) {
        const Face& face = document.faces[f];
        if (face.count < 1)
            return "face " + std::to_string(f) + " has no vertex";
        // Tested before the loop below asks for the vertices of such a face.
        if (face.count > 4 && face.overflow == nullptr)
            return "face " + std::to_string(f) + " has no overflow list";
        for (int32_t k = 0; k < face.count; ++k)
            if (face.Vertex(k) >= document.points.count)
                return "face " + std::to_string(f) + " names a point that is not there";
    }
    return {};
}

std::string RecordDifference(const CConstruction& a, const CConstruction& b)
{
    for (const std::string& difference :
         {ListDifference("points", a.points, b.points), ListDifference("formats", a.formats, b.formats),
          ListDifference("dashed lines", a.dashedLines, b.dashedLines), ListDifference("lines", a.lines, b.lines),
          ListDifference("dimension lines", a.dimensionLines, b.dimensionLines)})
        if (!difference.empty())
            return difference;
    return {};
}

namespace {

// `expected` only borrows its faces: the document they belong to must outlive the call and keep
// its face array.
std::string FaceListDifference(const std::vector<const Face*>& expected, const CConstruction& decoded)
{
    // Equal sizes keep expected[f] in range below; a negative count becomes a huge size_t and so
    // differs.
    if (static_cast<size_t>(decoded.faces.count) != expected.size())
        return "face counts differ";
    for (int f = 0; f < decoded.faces.count; ++f) {
        const Face& face = decoded.faces[f];
        if (face.count != expected[f]->count)
            return "face " + std::to_string(f) + ": vertex counts differ";
        for (int32_t k = 0; k < face.count; ++k)
            if (face.Vertex(k) != expected[f]->Vertex(k))
                return "face " + std::to_string(f) + ": vertex " + std::to_string(k) + " differs";
    }
    return {};
}

}  // namespace

std::string FaceDifference(const CConstruction& a, const CConstruction& b)
{
    std::vector<const Face*> expected;
    for (int f = 0; f < a.faces.count; ++f)
        expected.push_back(&a.faces[f]);
    return FaceListDifference(expected, b);
}

std::string FaceDifferenceAfterEncoding(const CConstruction& original, const CConstruction& decoded)
{
    std::vector<const Face*> expected;
    // One pass for each group keeps the former order within it: faces of 4, 3, 7 and 3 vertices
    // are expected as 3, 3, 4, 7.
    for (int group = 1; group <= 5; ++group)
        for (int f = 0; f < original.faces.count; ++f)
            if (GroupOf(original.faces[f]) == group)
                expected.push_back(&original.faces[f]);
    return FaceListDifference(expected, decoded);
}
