#include <cstdio>
#include <cstdlib>
#include <string>

#include <sys/mman.h>
#include <unistd.h>

#include "BinaryInput.h"
#include "BinaryOutput.h"
#include "Construction.h"
#include "DocumentChecks.h"
#include "FuzzChecks.h"
#include "KeptDiagnostics.h"

namespace {

// A file that each input is written into, so the load can also go the way of
// a real file: a memory file when the system has them, else a file in /tmp.
class ScratchFile {
public:
    ScratchFile()
    {
        fd_ = memfd_create("fuzz.kon", MFD_CLOEXEC);
        if (fd_ >= 0) {
            path_ = "/proc/self/fd/" + std::to_string(fd_);
            if (access(path_.c_str(), R_OK) == 0)
                return;
            close(fd_);
        }
        char name[] = "/tmp/sorbelt-fuzz-XXXXXX";
        fd_ = mkstemp(name);
        if (fd_ < 0)
            FuzzFault("no scratch file");
        path_ = name;
        unlinkOnExit_ = true;
    }
    ~ScratchFile()
    {
        close(fd_);
        if (unlinkOnExit_)
            unlink(path_.c_str());
    }

    const char* Path() const { return path_.c_str(); }

    void Hold(const uint8_t* data, size_t size)
    {
        if (ftruncate(fd_, 0) != 0 || (size > 0 && pwrite(fd_, data, size, 0) != static_cast<ssize_t>(size)))
            FuzzFault("cannot write the scratch file");
    }

private:
    int fd_ = -1;
    std::string path_;
    bool unlinkOnExit_ = false;
};

bool StartsWith(const std::string& text, const char* prefix)
{
    return text.rfind(prefix, 0) == 0;
}

template <class T>
void CopyList(const CountedList<T>& from, CountedList<T>& to, int extra = 0)
{
    if (!to.Create(static_cast<int16_t>(from.count + extra)))
        FuzzFault("out of memory");
    for (int i = 0; i < from.count; ++i)
        to[i] = from[i];
}

// The document with `extraPoints` more points behind its own.
void CopyWithMorePoints(const CConstruction& from, CConstruction& to, int extraPoints)
{
    CopyList(from.points, to.points, extraPoints);
    for (int i = from.points.count; i < to.points.count; ++i) {
        to.points[i] = from.points.count > 0 ? from.points[i % from.points.count] : CObPunkt{};
        to.points[i].x = i;
    }
    if (!to.faces.Create(from.faces.count))
        FuzzFault("out of memory");
    for (int f = 0; f < from.faces.count; ++f) {
        const Face& face = from.faces[f];
        if (!to.faces[f].Resize(face.count))
            FuzzFault("out of memory");
        for (int32_t k = 0; k < face.count; ++k)
            to.faces[f].SetVertex(k, face.Vertex(k));
    }
    CopyList(from.formats, to.formats);
    CopyList(from.dashedLines, to.dashedLines);
    CopyList(from.lines, to.lines);
    CopyList(from.dimensionLines, to.dimensionLines);
}

uint32_t Hash(const uint8_t* data, size_t size)
{
    uint32_t hash = 2166136261u;
    for (size_t i = 0; i < size; ++i)
        hash = (hash ^ data[i]) * 16777619u;
    return hash;
}

// A file reader reads through a buffer of 64 KiB; small inputs never reach
// its edge, where a record or word is put together from two reads. So the
// loaded document is saved once more with enough points added that the edge
// falls into one of the later sections, at a place the input chooses, and
// that file must read from disk as it does from memory, whole and cut short
// just behind the edge.
void CheckAcrossBufferEdge(const CConstruction& loaded, const uint8_t* data, size_t size, ScratchFile& scratch)
{
    constexpr size_t kReaderBuffer = 64 * 1024;
    constexpr size_t kPointsStart = 8 + 2 + 14;
    BinaryOutput plain;
    loaded.WriteConstruction(plain);
    const size_t pointsEnd = loaded.points.count > 0 ? kPointsStart + 50 * loaded.points.count - 2 : 10;
    const size_t later = plain.Size() - pointsEnd;
    const uint32_t hash = Hash(data, size);
    const size_t edgeAt = hash % later;  // bytes into the later sections
    const int points = static_cast<int>((kReaderBuffer - edgeAt - kPointsStart + 2 + 49) / 50);
    if (points > 32767 || points <= loaded.points.count)
        return;

    CConstruction large;
    CopyWithMorePoints(loaded, large, points - loaded.points.count);
    BinaryOutput file;
    large.WriteConstruction(file);

    const size_t cut = kReaderBuffer + (hash >> 16) % 64;
    for (const size_t length : {file.Size(), cut < file.Size() ? cut : file.Size() - 1}) {
        scratch.Hold(file.Data(), length);
        CConstruction fromFile;
        KeptDiagnostics fileDiagnostics;
        fromFile.LoadConstruction(scratch.Path(), fileDiagnostics);
        CConstruction fromMemory;
        KeptDiagnostics memoryDiagnostics;
        LoadFromMemory(fromMemory, memoryDiagnostics, file.Data(), length, scratch.Path());
        if (fromFile.loaded != fromMemory.loaded || fileDiagnostics.LastMessage() != memoryDiagnostics.LastMessage())
            FuzzFault("a file longer than the reader's buffer loads from disk otherwise than from memory");
        if (length < file.Size()) {
            if (fromFile.loaded)
                FuzzFault("a file cut short behind the reader's buffer still loads");
            continue;
        }
        if (!fromFile.loaded || !fileDiagnostics.LastMessage().empty())
            FuzzFault("a saved file longer than the reader's buffer does not load");
        std::string difference = RecordDifference(large, fromFile);
        if (difference.empty())
            difference = FaceDifferenceAfterEncoding(large, fromFile);
        if (difference.empty())
            difference = RecordDifference(fromMemory, fromFile);
        if (difference.empty())
            difference = FaceDifference(fromMemory, fromFile);
        if (!difference.empty())
            FuzzFault(("a file longer than the reader's buffer reads wrong: " + difference).c_str());
    }
}

}  // namespace

void CheckLoad(const uint8_t* data, size_t size)
{
    static ScratchFile scratch;
    scratch.Hold(data, size);
    const char* path = scratch.Path();

    CConstruction fromMemory;
    KeptDiagnostics memoryDiagnostics;
    LoadFromMemory(fromMemory, memoryDiagnostics, data, size, path);
    CConstruction fromFile;
    KeptDiagnostics fileDiagnostics;
    fromFile.LoadConstruction(path, fileDiagnostics);

    if (fromMemory.loaded != fromFile.loaded || memoryDiagnostics.LastMessage() != fileDiagnostics.LastMessage())
        FuzzFault("memory and file loads differ");

    const std::string& diagnostic = memoryDiagnostics.LastMessage();
    const bool trailingBytes = diagnostic == "EOF not found: " + std::string(path) + "!\n";
    if (fromMemory.loaded != 1) {
        if (fromMemory.loaded != 0)
            FuzzFault("loaded is neither 0 nor 1");
        if (diagnostic.empty() || trailingBytes)
            FuzzFault("a failed load reported no failure");
        return;
    }
    if (!diagnostic.empty() && !trailingBytes)
        FuzzFault("a load that reported a failure counts as loaded");

    const std::string fault = LoadedDocumentFault(fromMemory);
    if (!fault.empty())
        FuzzFault(fault.c_str());
    if (!RecordDifference(fromMemory, fromFile).empty() ||
        !FaceDifference(fromMemory, fromFile).empty())
        FuzzFault("memory and file loads hold different documents");

    // The saver writes a loaded document in at most as many bytes as were
    // read: it drops bytes behind the end, an empty formats header and face
    // index records that a canonical section does not hold. Only an empty
    // face index section (a count of 0) grows, to its class header and the
    // six markers. More would mean a value that was never in the file.
    BinaryOutput saved;
    fromMemory.WriteConstruction(saved);
    const size_t sixMarkers = fromMemory.faces.count == 0 ? 14 + 6 * 8 + 5 * 2 : 0;
    if (saved.Size() > size + sixMarkers)
        FuzzFault("the saved file is longer than the file loaded");

    // Every byte up to the end is needed: the same file cut short by one byte
    // does not load.
    if (!trailingBytes) {
        CConstruction shorter;
        KeptDiagnostics shorterDiagnostics;
        LoadFromMemory(shorter, shorterDiagnostics, data, size - 1, path);
        if (shorter.loaded != 0 || !StartsWith(shorterDiagnostics.LastMessage(), "Unerwartetes Dateiende"))
            FuzzFault("the file cut short by one byte still loads");
    }

    CheckAcrossBufferEdge(fromMemory, data, size, scratch);
}
