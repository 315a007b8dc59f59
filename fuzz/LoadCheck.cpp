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

void LoadFromMemory(CConstruction& document, const uint8_t* data, size_t size, const char* name)
{
    BinaryInput input;
    input.OpenMemory(data, size, name);
    document.LoadConstruction(input);
}

bool StartsWith(const std::string& text, const char* prefix)
{
    return text.rfind(prefix, 0) == 0;
}

}  // namespace

void CheckLoad(const uint8_t* data, size_t size)
{
    static ScratchFile scratch;
    scratch.Hold(data, size);
    const char* path = scratch.Path();

    CConstruction fromMemory;
    LoadFromMemory(fromMemory, data, size, path);
    CConstruction fromFile;
    fromFile.LoadConstruction(path);

    if (fromMemory.loaded != fromFile.loaded || fromMemory.lastDiagnostic != fromFile.lastDiagnostic)
        FuzzFault("memory and file loads differ");

    const std::string& diagnostic = fromMemory.lastDiagnostic;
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
        LoadFromMemory(shorter, data, size - 1, path);
        if (shorter.loaded != 0 || !StartsWith(shorter.lastDiagnostic, "Unerwartetes Dateiende"))
            FuzzFault("the file cut short by one byte still loads");
    }
}
