#pragma once
// The calls of one operating system that a replacement is made of, the same
// contract on every system (FileSystemPosix.cpp, FileSystemWin32.cpp); the
// policy over them, which way, its checks and fallbacks, the backup and the
// restore, is FileReplace.cpp, written once. Each call returns 1 when it
// succeeded and 0 with the errno value of the refusal in `error` otherwise.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "FileFacts.h"
#include "FileFaults.h"
#include "FileState.h"

struct ReadRefusal;

/// kNotOpened, an open for reading refused: with `error`, or where it is no
/// regular file with what stands at `path` (`kind`, else as a look at the
/// name finds it), in `refusal` where one is given.
intptr_t NotOpenedForReading(const char* path, int error, FileKind kind, ReadRefusal* refusal);

/// Closes a descriptor or handle; 0 when the close reported an error.
int CloseSystemHandle(intptr_t handle, int& error);

/// 0 when the step of a save may go ahead; otherwise 1 with the error the
/// fault seam asks it to fail with in `error` (FileFaults.h).
int StepFails(FileStep step, int& error);

/// An open file of the system (a descriptor or a handle), closed when it goes.
class SystemFile {
public:
    SystemFile() = default;
    explicit SystemFile(intptr_t handle) : handle_(handle) {}
    ~SystemFile();
    SystemFile(SystemFile&& other) noexcept : handle_(other.handle_) { other.handle_ = kClosed; }
    SystemFile& operator=(SystemFile&& other) noexcept;
    SystemFile(const SystemFile&) = delete;
    SystemFile& operator=(const SystemFile&) = delete;

    bool IsOpen() const { return handle_ != kClosed; }
    intptr_t Get() const { return handle_; }
    /// Closes the file; 0 when the close reported an error (a write the
    /// system had held back failed).
    int Close(int& error);

    static constexpr intptr_t kClosed = -1;

private:
    intptr_t handle_ = kClosed;
};

/// A folder held open, with what a save asks of it (POSIX); held so that
/// it cannot be renamed or removed (Windows).
struct HeldFolder;

/// A name in a folder: the folder held open where the system allows it (so
/// that the folder renamed meanwhile cannot send a call elsewhere), and the
/// name in the system's own form.
struct Spot {
    bool followed = true;  ///< located through a link, if one stood there
    /// The folder, open (shared with the spots found beside it, see Locate):
    /// on POSIX every call is made relative to it; on Windows, where calls
    /// take paths, it is held so that no other program renames it
    /// meanwhile. Empty where it cannot be opened (Windows).
    std::shared_ptr<const HeldFolder> folder;
    std::string folderPath;  ///< the folder's path, UTF-8, for the calls that take one
    std::string name;        ///< the name in the folder, UTF-8
};

/// Finds where `path` is. With `followLink`, a symbolic link is followed to
/// the file it names (the link then stays as it is); without, the name
/// itself is the spot, and Examine takes a link there for a name that no
/// file of its own has (Missing): a new file takes it. With `beside`, a spot
/// found before, its folder is shared where the folder's path is the same,
/// rather than opened again: should that path name another folder by now,
/// the spot stays in the folder `beside` found.
int Locate(const char* path, bool followLink, Spot& spot, int& error, const Spot* beside = nullptr);

/// What stands at a spot, as the replacement chooses its way by it.
struct Examined {
    FileKind kind = FileKind::Missing;
    FileState state;
    /// The state the later checks of a replacement expect once `state` is
    /// found to be the one read: `state`, but for the change time that an
    /// overlay file system's copy-up (made by the first open for writing, in
    /// Examine) gives a file of its lower layer.
    FileState opened;
    uint32_t links = 1;        ///< its number of names (hard links)
    /// 0 when this user may open it for writing, else the errno value why
    /// not; judged without opening it for writing
    int writeRefusal = 0;
    bool readable = true;      ///< this user may read it (a rewrite in place holds its old content)
    /// Windows: another program holds it without leave to delete it, so that
    /// only a rewrite in place can save it
    bool renameRefused = false;
    bool ownable = false;      ///< a new file can be given its owner (POSIX); always on Windows
    uint32_t attributes = 0;   ///< its permission bits (POSIX) or attributes (Windows)
    uint32_t owner = 0;        ///< POSIX: its owner and group
    uint32_t group = 0;
};

/// With `held`, a regular file this user may write is opened for writing and
/// kept open there, where the system allows (POSIX), for GiveIdentity and
/// the lock; should that open be refused all the same (a program running
/// the file), `writeRefusal` says why. Without, nothing is opened for
/// writing.
int Examine(const Spot& spot, Examined& examined, int& error, SystemFile* held = nullptr);
/// Locate and Examine in one, as a replacement begins (POSIX: with one look
/// at the name fewer). With `named`, the spot of the name `path` itself, in
/// its folder as held before a link there was followed: `beside` for a name
/// beside it (a backup's), so that its folder is not looked up again.
int Find(const char* path, bool followLink, Spot& spot, Examined& examined, int& error, const Spot* beside = nullptr,
         SystemFile* held = nullptr, Spot* named = nullptr);
/// What kind of file stands at a spot and its state, without the rest of
/// Examine (asked again just before a replacement); 0 when it cannot be
/// looked at.
int StateAt(const Spot& spot, FileKind& kind, FileState& state);

/// Opens the existing file at `spot` for writing, and reading where it may
/// be read (`readable` says whether it could).
int OpenExisting(const Spot& spot, SystemFile& file, bool& readable, int& error);

/// The state of the file open as `handle` (a descriptor or a handle); not
/// known when the system tells none.
FileState StateOfHandle(intptr_t handle);

/// Opens the existing file at `spot` to be locked (TryLock), where the save
/// holds no file of it open yet (Windows: without leave to write, so that it
/// keeps no other writer out).
int OpenToLock(const Spot& spot, SystemFile& file, int& error);

/// Takes the lock by which the processes that save one file take turns, on
/// `file`, an open file of it (the lock is its open file's, so that a save
/// of the file under another name or in another process waits for it too;
/// POSIX: an open-file-description lock of the whole file, which holds back
/// only others that lock; Windows: a lock of one byte far beyond any file's
/// end, which holds back no reader or writer). It goes when `file` is
/// closed. 1 when taken; 0 with EAGAIN while another holds it, or with the
/// system's error where the file system takes no lock (ENOLCK, EINVAL,
/// ENOTSUP on some network file systems).
int TryLock(const SystemFile& file, int& error);

/// Reads up to `size` bytes at the file's position; `got` 0 at its end.
int ReadSome(const SystemFile& file, unsigned char* to, size_t size, size_t& got, int& error);
/// Writes all of `data` at the file's position (asking the fault seam before
/// each piece).
int WriteAll(const SystemFile& file, const unsigned char* data, size_t size, int& error);
int Rewind(const SystemFile& file, int& error);
/// Cuts the file to `size` bytes.
int CutTo(const SystemFile& file, uint64_t size, int& error);
/// Flushes what was written to the disk (asking the fault seam first).
int Flush(const SystemFile& file, int& error);

/// A file made beside a spot for its new content. Where the system allows,
/// it has no name until Name(), so that a process killed before leaves
/// nothing; otherwise a hidden name of its own from the start, never longer
/// than the folder allows.
struct NewFile {
    SystemFile file;
    std::string temporary;  ///< its name in the folder while it has one, UTF-8
    /// The file it is to replace, held open from GiveIdentity on where the
    /// system gives one (POSIX), so that the old file's space is given back
    /// when this is closed rather than within the rename; locked from the
    /// check before the rename (on Windows opened then, for the lock alone).
    SystemFile replaced;
};

int CreateBeside(const Spot& spot, NewFile& made, int& error);
/// Gives the new file everything that makes the file at `spot` its user's
/// besides its content (owner, group, extended attributes, flags and
/// permission bits on POSIX), read from `made.replaced` where Examine held
/// the file there already, and otherwise from the file opened and then held
/// there; 0 where any of it cannot be kept.
int GiveIdentity(NewFile& made, const Spot& spot, const Examined& examined, int& error);
/// Gives the new file the permission bits (POSIX) of the file `like`
/// describes, or those any new file gets without one.
void GivePermissions(NewFile& made, const Examined* like);
/// Gives a complete unnamed file its hidden name (nothing where it had one).
int Name(NewFile& made, const Spot& spot, int& error);
/// Puts the named new file in the place of the name at `spot`, replacing
/// whatever has that name (a link too, not what it names); closed first.
int PutInPlace(NewFile& made, const Spot& spot, const Examined& target, int& error);
/// Removes the name `name` in the folder of `spot` (a new file's
/// temporary name).
void RemoveName(const Spot& spot, const std::string& name);

/// Gives the file at `from` the second name `to` (replacing what has that
/// name, a link too) so that its content stays there once the file is
/// replaced; 0 where the system makes no second name.
int LinkAs(const Spot& from, const Spot& to, int& error);

/// Flushes the folder's list of names to the disk, so that a rename lasts.
void SyncFolder(const Spot& spot);

/// Flushes what was written to all of `files` to the disk together (asking
/// the fault seam once for each flush), each made in the folder of the spot
/// at its place in `beside`: on POSIX one syncfs for each file system among
/// those folders, which flushes other programs' writes there too; on
/// Windows FlushFileBuffers for each. `errors[i]` gets the errno value for
/// a file whose flush failed, 0 otherwise.
void FlushTogether(const std::vector<const SystemFile*>& files, const std::vector<const Spot*>& beside,
                   std::vector<int>& errors);

/// Opens the named new file (one with a temporary name) for reading, to
/// take its content elsewhere when it cannot be put in place.
int OpenNewFileForReading(const NewFile& made, const Spot& spot, SystemFile& file, int& error);

/// How many files a batch may hold open at once, well within the process's
/// limit.
size_t OpenFileRoom();

#ifndef _WIN32
/// What a POSIX file mode says the file is.
FileKind KindOfMode(uint32_t mode);
/// The state a POSIX stat tells.
FileState StateOfStat(const struct stat& info);
#endif

/// Whether this user may make a new file in the folder of `spot` (its
/// permission bits and access lists, a read-only file system), judged
/// without making one.
bool FolderTakesNewFiles(const Spot& spot);

/// Whether the folder takes new names but lets none be removed or replaced
/// (append-only): a file made there could never be taken away again.
bool FolderAppendOnly(const Spot& spot);

/// Whether the error of a failed PutInPlace is the file system refusing it
/// (a sticky folder, a file held open, a mount point, another volume), where
/// writing in place may still succeed.
bool PutRefused(int error);

/// Holds back, for its lifetime, every signal that a user or the system
/// sends to end the program (POSIX; the console's control events on
/// Windows), whichever thread it reaches; one that came meanwhile ends the
/// program, as it would have, once the outermost of those alive goes. Made by
/// one thread at a time (the one that saves). Only the first asks the system
/// anything (HeldSignals.cpp).
class HeldSignals {
public:
    HeldSignals();
    ~HeldSignals();
    HeldSignals(const HeldSignals&) = delete;
    HeldSignals& operator=(const HeldSignals&) = delete;
};

/// Each system's side of HeldSignals: puts the program's catcher in the
/// place of the default action of each signal (console event) that ends
/// it, once per process; the catcher asks HoldSignal whether to hold one.
void CatchEndingSignals();
/// 1 when `signal` (a console event + 1 on Windows) is held, to end the
/// program when the holding ends; 0 when it is to end the program now.
/// Safe within a signal handler.
int HoldSignal(int signal);
/// Ends the program as the held `signal` would have.
[[noreturn]] void EndBySignal(int signal);

/// Lets a write beyond the process's file size limit fail with EFBIG instead
/// of ending the program (POSIX ignores SIGXFSZ); once per process.
void WriteFailsAtSizeLimit();
