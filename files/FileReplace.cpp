// How a file's content is replaced, the same on every system: which way, its
// checks and fallbacks, the backup and the restore after a failed write. The
// system's own calls are those of FileSystem.h.
#include "FileReplace.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "FileSystem.h"
#include "ReplaceBatch.h"
#include "StartThread.h"

namespace {

/// Larger originals are not held in memory for a rewrite in place to put
/// back; such a rewrite is refused before it writes.
constexpr int64_t kLargestHeld = int64_t{256} << 20;

/// 0 when a rewrite in place can hold the old content of a file of `size`
/// bytes to put it back, else why not: EACCES where it may not be read,
/// kTooLargeToHold where it is too large.
int HoldRefusal(bool readable, int64_t size)
{
    return !readable ? EACCES : size > kLargestHeld ? kTooLargeToHold : 0;
}

/// Writes each piece to an open file, counting the bytes; with
/// `firstPiece`, pauses there after the first piece (FileFaults.h).
class FileSink final : public ContentSink {
public:
    explicit FileSink(const SystemFile& file, bool firstPiece = false) : file_(file), firstPiece_(firstPiece) {}
    int Write(const unsigned char* data, size_t size) override
    {
        if (!WriteAll(file_, data, size, error_))
            return 0;
        if (firstPiece_ && written_ == 0)
            PauseAt(SavePoint::Written);
        written_ += size;
        return 1;
    }
    uint64_t Written() const { return written_; }
    int Error() const { return error_; }

private:
    const SystemFile& file_;
    bool firstPiece_;
    uint64_t written_ = 0;
    int error_ = EIO;
};

/// Writes `content` over the file from its start and cuts it to that length
/// (`pause`: as FileSink).
int Overwrite(const SystemFile& file, const ContentSource& content, int& error, bool pause = false)
{
    FileSink sink(file, pause);
    if (!Rewind(file, error))
        return 0;
    if (!content.WriteTo(sink)) {
        error = sink.Error();
        return 0;
    }
    return CutTo(file, sink.Written(), error) && Flush(file, error);
}

/// Removes the new file and whatever name it has.
void Discard(NewFile& made, const Spot& spot)
{
    made.file = SystemFile();
    made.replaced = SystemFile();
    if (!made.temporary.empty())
        RemoveName(spot, made.temporary);
    made.temporary.clear();
}

/// Reads the whole file from its start.
int ReadWhole(const SystemFile& file, int64_t size, std::vector<unsigned char>& bytes, int& error)
{
    if (!Rewind(file, error))
        return 0;
    bytes.resize(static_cast<size_t>(size));
    size_t done = 0;
    while (done < bytes.size()) {
        size_t got = 0;
        if (!ReadSome(file, bytes.data() + done, bytes.size() - done, got, error))
            return 0;
        if (got == 0) {  // shorter than it was a moment ago: changed meanwhile
            error = EAGAIN;
            return 0;
        }
        done += got;
    }
    return 1;
}

/// 0 with `result` set when a file of `kind` in the state `now` is not the
/// one `expected` describes: another program wrote it, replaced it or
/// removed it since it was read.
int AsExpected(FileKind kind, const FileState& now, const FileState* expected, ReplaceResult& result, int& error)
{
    if (expected == nullptr || !expected->known || (kind == FileKind::Regular && now == *expected))
        return 1;
    result = ReplaceResult::Changed;
    error = kChangedSinceRead;
    return 0;
}

/// What stands at `spot` now, with its state; Unknown when it cannot be told.
FileKind KindAt(const Spot& spot, FileState& now)
{
    FileKind kind = FileKind::Missing;
    if (!StateAt(spot, kind, now))
        kind = FileKind::Unknown;
    return kind;
}

/// The same for the file at `spot` as it is now.
int StillAsExpected(const Spot& spot, const FileState* expected, ReplaceResult& result, int& error)
{
    if (expected == nullptr || !expected->known)
        return 1;
    FileState now;
    const FileKind kind = KindAt(spot, now);
    return AsExpected(kind, now, expected, result, error);
}

/// The file locked as `locked` checked as StillAsExpected does, and found to
/// be the one at `spot` too: a lock on a file that has left the name holds
/// no other save of it off.
int LockedAsExpected(const Spot& spot, const SystemFile& locked, const FileState* expected, ReplaceResult& result,
                     int& error)
{
    if (expected == nullptr || !expected->known)
        return 1;
    FileState now;
    FileKind kind = KindAt(spot, now);
    const FileState held = StateOfHandle(locked.Get());
    if (held.device != now.device || held.file != now.file)
        kind = FileKind::Unknown;
    return AsExpected(kind, now, expected, result, error);
}

void (*turnNotice)(TurnNotice, const char*) = nullptr;

void Notify(TurnNotice what, const char* path)
{
    if (turnNotice != nullptr)
        turnNotice(what, path != nullptr ? path : "");
}

/// Takes this save's turn at the file open as `file` (TryLock): at once
/// where no other process holds it; else, once said, as soon as the one
/// that holds it lets it go, within the wait. 0 with kHeldByAnother when the
/// wait ran out. A file system that takes no lock is said to, and the save
/// goes on.
int TakeTurn(const SystemFile& file, const char* path, int& error)
{
    int refusal = 0;
    if (TryLock(file, refusal))
        return 1;
    if (refusal != EAGAIN) {
        Notify(TurnNotice::Unlocked, path);
        return 1;
    }
    Notify(TurnNotice::Waiting, path);
    PauseAt(SavePoint::Waiting);
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(LockWaitMilliseconds(kLockWaitSeconds * 1000L));
    // Asked again every few milliseconds: not every system gives a lock
    // that waits a time limit.
    for (;;) {
        if (TryLock(file, refusal))
            return 1;
        if (Clock::now() >= end)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    error = kHeldByAnother;
    return 0;
}

/// Takes the turn at the file at `spot` through `locked` (opened here where
/// it is not open yet), then checks that the file is still the one read;
/// Replaced when the save may go on.
ReplaceResult TakeTurnAndCheck(const Spot& spot, SystemFile& locked, const char* path, const FileState* expected,
                               int& error)
{
    ReplaceResult result = ReplaceResult::Replaced;
    if (!locked.IsOpen() && !OpenToLock(spot, locked, error))
        return StillAsExpected(spot, expected, result, error) ? ReplaceResult::CantOpen : result;
    if (!TakeTurn(locked, path, error))
        return ReplaceResult::Busy;
    LockedAsExpected(spot, locked, expected, result, error);
    return result;
}

/// Reads the file back piece by piece beside the content meant for it.
class ComparingSink final : public ContentSink {
public:
    explicit ComparingSink(const SystemFile& file) : file_(file) {}
    int Write(const unsigned char* data, size_t size) override
    {
        while (size > 0) {
            size_t got = 0;
            const size_t piece = std::min(size, buffer_.size());
            if (!ReadSome(file_, buffer_.data(), piece, got, error_) || got == 0 ||
                std::memcmp(buffer_.data(), data, got) != 0)
                return 0;
            data += got;
            size -= got;
        }
        return 1;
    }
    /// Whether the file ends where the content does.
    int AtEnd()
    {
        size_t got = 0;
        return ReadSome(file_, buffer_.data(), 1, got, error_) && got == 0;
    }

private:
    const SystemFile& file_;
    std::vector<unsigned char> buffer_ = std::vector<unsigned char>(size_t{1} << 16);
    int error_ = 0;
};

/// Whether the file open as `file` is still the one at `spot` and holds
/// `content` and nothing else: read back after the last write in place, so
/// that another program's write in between is seen.
bool HoldsJust(const SystemFile& file, const Spot& spot, const ContentSource& content)
{
    FileKind kind = FileKind::Missing;
    FileState now;
    const FileState held = StateOfHandle(file.Get());
    if (!StateAt(spot, kind, now) || held.device != now.device || held.file != now.file)
        return false;
    int ignored = 0;
    ComparingSink compared(file);
    return Rewind(file, ignored) && content.WriteTo(compared) && compared.AtEnd();
}

/// What a replacement is to do, its backup's name located beside the file
/// as the replacement began.
struct Request {
    const ContentSource& content;
    const Spot* backup;
    const FileState* expected;
    const char* path = nullptr;  ///< as asked for, for the notices
};

int WriteBackup(const Spot& backup, const std::vector<unsigned char>& original, const Examined& of, int& error);

/// Reads the old content of the file at `spot` and writes it to the backup.
int CopyToBackup(const Spot& spot, const Examined& examined, const Spot& backup, int& error)
{
    if (examined.state.size > kLargestHeld) {
        error = kTooLargeToHold;
        return 0;
    }
    SystemFile file;
    bool readable = false;
    std::vector<unsigned char> original;
    if (!OpenExisting(spot, file, readable, error))
        return 0;
    if (!readable) {
        error = EACCES;
        return 0;
    }
    return ReadWhole(file, examined.state.size, original, error) && WriteBackup(backup, original, examined, error);
}

// The way taken where renaming a new file over the target would not keep it
// the user's: overwrite it from the start and cut it to the new length.
// Overwriting blocks the file already has needs no new space, so a full disk
// rarely stops it part-way; should it fail all the same, the original content
// is written back. An original that cannot be held to be put back is not
// touched. The file is locked from the check to the read back after the last
// write.
ReplaceResult WriteInPlace(const Spot& spot, const Examined& examined, const Request& request, int& error)
{
    SystemFile file;
    bool readable = false;
    if (!OpenExisting(spot, file, readable, error))
        return ReplaceResult::CantOpen;
    if (const int refusal = HoldRefusal(readable, examined.state.size)) {
        error = refusal;
        return ReplaceResult::CantHold;
    }
    // Checked before the backup, which changes the file's change time where
    // the backup name was a second name of the file.
    if (const ReplaceResult turn = TakeTurnAndCheck(spot, file, request.path, request.expected, error);
        turn != ReplaceResult::Replaced)
        return turn;
    std::vector<unsigned char> original;
    if (!ReadWhole(file, examined.state.size, original, error))
        return ReplaceResult::CantOpen;
    PauseAt(SavePoint::Checked);
    // The old bytes go to the backup before the file is touched.
    if (request.backup != nullptr && !WriteBackup(*request.backup, original, examined, error))
        return ReplaceResult::CantBackUp;

    const BytesSource old(original.data(), original.size());
    int ignored = 0;
    if (!Overwrite(file, request.content, error, true)) {
        Overwrite(file, old, ignored);
        return ReplaceResult::CantWrite;
    }
    PauseAt(SavePoint::Done);
    if (!HoldsJust(file, spot, request.content)) {
        error = kWrittenMeanwhile;
        return ReplaceResult::Mixed;
    }
    if (file.Close(error))
        return ReplaceResult::Replaced;
    // The close failed: the new content may not be on disk.
    if (OpenExisting(spot, file, readable, ignored))
        Overwrite(file, old, ignored);
    return ReplaceResult::CantWrite;
}

/// Whether a new file renamed over the target can be the same file to its
/// users: the target has no other names (hard links) that would keep the old
/// content, its owner can be given to a new file, and the folder lets the
/// new file be taken away again should the rename fail. Whether its group,
/// attributes and flags can be kept too is known only on trying.
bool RenameMayKeepIdentity(const Spot& spot, const Examined& examined)
{
    return examined.links == 1 && examined.ownable && !FolderAppendOnly(spot);
}

/// A new file beside a target, its content written and not yet flushed:
/// the first half of the renaming way, waiting for its second.
struct WrittenNewFile {
    NewFile made;
    uint64_t size = 0;  ///< the bytes written
};

enum class Begun {
    Written,  ///< the new file holds the content
    InPlace,  ///< no new file can keep the target its user's: write in place
    Failed,   ///< the new file could not be made or written; nothing is left of it
};

/// Whether the error of a failed CreateBeside or GiveIdentity is the system
/// refusing this user a new file that keeps the target its user's (a folder
/// it may not write to, or one on a read-only mount that a writable file is
/// bind-mounted into; an owner, group, attribute or flag it may not give),
/// the one reason besides the rename's own to write in place. Any other
/// failure (no handles, space or memory left, an input/output error) fails
/// the save with its cause.
bool NewFileRefused(int error)
{
    return error == EPERM || error == EACCES || error == EROFS;
}

/// `held`: the file at `spot`, where Examine held it open.
Begun BeginNewFile(const Spot& spot, const Examined& examined, SystemFile held, const ContentSource& content,
                   WrittenNewFile& written, int& error)
{
    int failure = 0;
    written.made.replaced = std::move(held);
    if (!CreateBeside(spot, written.made, failure) || !GiveIdentity(written.made, spot, examined, failure)) {
        Discard(written.made, spot);
        if (NewFileRefused(failure))
            return Begun::InPlace;
        error = failure;
        return Begun::Failed;
    }
    FileSink sink(written.made.file);
    if (!content.WriteTo(sink)) {
        error = sink.Error();
        Discard(written.made, spot);
        return Begun::Failed;
    }
    written.size = sink.Written();
    return Begun::Written;
}

/// The content of a new file, read back from it for a rewrite in place.
int ReadBack(const WrittenNewFile& written, const Spot& spot, std::vector<unsigned char>& bytes, int& error)
{
    SystemFile file;
    return OpenNewFileForReading(written.made, spot, file, error) &&
           ReadWhole(file, static_cast<int64_t>(written.size), bytes, error);
}

/// The second half of the renaming way: the written new file flushed (unless
/// it was with others already), named, checked, the backup made, put in
/// place and its folder flushed (unless that is left for later). Where the
/// system refuses the rename, the content is written in place: `content`,
/// or without it what the new file holds. Called with the signals to end
/// held, so that the new file's name is never left behind.
ReplaceResult FinishNewFile(const Spot& spot, const Examined& examined, WrittenNewFile& written,
                            const ContentSource* content, const Spot* backup, const FileState* expected, bool flushed,
                            bool syncFolderLater, const char* path, int& error)
{
    NewFile& made = written.made;
    if (!flushed && !Flush(made.file, error)) {
        Discard(made, spot);
        return ReplaceResult::CantWrite;
    }

    std::vector<unsigned char> readBack;
    FileState left;  // the file as the refused rename left it, locked
    {
        if (!Name(made, spot, error)) {
            Discard(made, spot);
            return ReplaceResult::CantWrite;
        }
        PauseAt(SavePoint::Named);
        // Checked, once locked, before the backup, whose second name changes
        // the file's change time. The lock stays until the old file is
        // closed, after the rename.
        if (const ReplaceResult turned = TakeTurnAndCheck(spot, made.replaced, path, expected, error);
            turned != ReplaceResult::Replaced) {
            Discard(made, spot);
            return turned;
        }
        PauseAt(SavePoint::Checked);
        // The backup just before the rename: ended in between, the file is
        // old and so is the backup. Where no second name can be made, the
        // old bytes are copied there.
        if (backup != nullptr) {
            const int linked = LinkAs(spot, *backup, error);
            if (!linked && !CopyToBackup(spot, examined, *backup, error)) {
                Discard(made, spot);
                return ReplaceResult::CantBackUp;
            }
        }
        if (PutInPlace(made, spot, examined, error)) {
            PauseAt(SavePoint::Done);
            if (!syncFolderLater)
                SyncFolder(spot);
            return ReplaceResult::Replaced;
        }
        const int refusal = error;
        if (content == nullptr && PutRefused(refusal) && !ReadBack(written, spot, readBack, error)) {
            Discard(made, spot);
            return ReplaceResult::CantWrite;
        }
        error = refusal;
        left = StateOfHandle(made.replaced.Get());
        Discard(made, spot);
    }
    if (!PutRefused(error))
        return ReplaceResult::CantWrite;
    // The backup is made already, and was the last to change the file; the
    // rewrite in place need not make it again. It takes the lock again and
    // finds the file as the lock left it, or leaves it alone.
    const BytesSource kept(readBack.data(), readBack.size());
    return WriteInPlace(spot, examined, Request{content != nullptr ? *content : kept, nullptr, &left, path}, error);
}

/// A replacement of a batch that waits for the batch's flush: its file, and
/// its new file written.
struct WaitingReplacement {
    std::string path;
    Spot spot;
    Examined examined;
    WrittenNewFile written;
    Spot backup;
    bool hasBackup = false;
    FileState expected;
    bool hasExpected = false;
};

/// Replaces the existing regular file at `spot`. This is the one place that
/// chooses the way: a new file renamed over the target, which leaves the old
/// or the new content whole at every moment, wherever the new file can keep
/// the target's identity and the rename is allowed; otherwise a rewrite in
/// place. With `waiting`, a new file that has no name yet is left written
/// there for the batch to finish (`*waiting` true); one that has a name from
/// the start is finished at once, so that a batch ended early leaves no more
/// names behind than a single save.
ReplaceResult ReplaceExisting(Spot& spot, const Examined& examined, SystemFile held, const Request& request,
                              int& error, WaitingReplacement* waiting = nullptr, bool* waits = nullptr)
{
    if (!RenameMayKeepIdentity(spot, examined))
        return WriteInPlace(spot, examined, request, error);

    // From the new file's making to its rename a signal to end waits: where
    // the system names a new file from the start, that is its whole life.
    HeldSignals signalsHeld;
    WrittenNewFile written;
    switch (BeginNewFile(spot, examined, std::move(held), request.content, written, error)) {
    case Begun::InPlace:
        return WriteInPlace(spot, examined, request, error);
    case Begun::Failed:
        return ReplaceResult::CantWrite;
    case Begun::Written:
        break;
    }
    if (waiting != nullptr && written.made.temporary.empty()) {
        waiting->spot = std::move(spot);
        waiting->examined = examined;
        waiting->written = std::move(written);
        waiting->hasBackup = request.backup != nullptr;
        if (waiting->hasBackup)
            waiting->backup = *request.backup;
        *waits = true;
        return ReplaceResult::Replaced;
    }
    return FinishNewFile(spot, examined, written, &request.content, request.backup, request.expected, false, false,
                         request.path, error);
}

/// Creates a new file with the content that takes the name at `spot`, whole
/// or not at all, with the permissions of `like` (those of any new file
/// without).
ReplaceResult CreateFile(const Spot& spot, const Request& request, const Examined* like, int& error)
{
    HeldSignals held;
    NewFile made;
    if (!CreateBeside(spot, made, error))
        return ReplaceResult::CantOpen;
    GivePermissions(made, like);
    FileSink sink(made.file);
    const int written = request.content.WriteTo(sink);
    if (!written)
        error = sink.Error();
    ReplaceResult result = ReplaceResult::Replaced;
    if (written && Flush(made.file, error)) {
        const Examined none;
        if (Name(made, spot, error) && StillAsExpected(spot, request.expected, result, error) &&
            PutInPlace(made, spot, none, error)) {
            SyncFolder(spot);
            return ReplaceResult::Replaced;
        }
    }
    Discard(made, spot);
    return result == ReplaceResult::Changed ? result : ReplaceResult::CantWrite;
}

/// Whether the way is sure to be a rewrite in place, before anything is
/// tried: no new file could keep the file its user's, none can be made in
/// its folder, or the system refuses to replace it.
bool OnlyInPlace(const Spot& spot, const Examined& examined)
{
    return !RenameMayKeepIdentity(spot, examined) || examined.renameRefused || !FolderTakesNewFiles(spot);
}

/// The save's judgement of what stands at a spot before it makes or writes
/// anything (Replaced: it may go on; a missing file is made), from what
/// Examine found with nothing opened for writing, so that a dry run
/// (WritingRefusal) judges the same: what is no file, a file this user may
/// not write, and one that only a rewrite in place would save and whose old
/// content that rewrite cannot hold.
ReplaceResult Refusal(const Spot& spot, const Examined& examined, int& error)
{
    switch (examined.kind) {
    case FileKind::Missing:
    case FileKind::Regular:
        break;
    case FileKind::Folder:
        error = EISDIR;
        return ReplaceResult::CantOpen;
    default:  // a pipe, a socket, a device: never opened, as that may wait
        error = ENXIO;
        return ReplaceResult::NotAFile;
    }
    // The file must be one its user may write, as for any writer.
    if (examined.writeRefusal != 0) {
        error = examined.writeRefusal;
        return ReplaceResult::CantOpen;
    }
    // The way is asked only of a file whose old content cannot be held.
    if (const int hold = examined.kind == FileKind::Regular ? HoldRefusal(examined.readable, examined.state.size) : 0;
        hold != 0 && OnlyInPlace(spot, examined)) {
        error = hold;
        return ReplaceResult::CantHold;
    }
    return ReplaceResult::Replaced;
}

/// Replaces the file at `path` with `content`, keeping its old content under
/// the name `backup` where one is given; see ReplaceFileContents.
ReplaceResult Replace(const char* path, const ContentSource& content, const char* backup, const FileState* expected,
                      int& error, WaitingReplacement* waiting = nullptr, bool* waits = nullptr,
                      const Spot* beside = nullptr)
{
    Spot spot;
    Spot named;
    Examined examined;
    SystemFile held;
    if (path == nullptr || path[0] == '\0') {
        error = ENOENT;
        return ReplaceResult::CantOpen;
    }
    PauseAt(SavePoint::Begin);
    if (!Find(path, true, spot, examined, error, beside, &held, backup != nullptr ? &named : nullptr))
        return ReplaceResult::CantOpen;
    if (const ReplaceResult refused = Refusal(spot, examined, error); refused != ReplaceResult::Replaced)
        return refused;
    PauseAt(SavePoint::Examined);
    // Checked before anything is made: a file read that is gone, or has a
    // dangling link in its place, is changed, and nothing is made where the
    // link points.
    ReplaceResult changed = ReplaceResult::Replaced;
    if (!AsExpected(examined.kind, examined.state, expected, changed, error))
        return changed;
    if (examined.kind == FileKind::Missing)
        return CreateFile(spot, Request{content, nullptr, expected}, nullptr, error);
    // The backup's name is found now, in the folder of the name given, held
    // (not where a link there points): nothing is looked up by its path
    // once the save has begun.
    Spot backupSpot;
    if (backup != nullptr && !Locate(backup, false, backupSpot, error, &named))
        return ReplaceResult::CantBackUp;
    // Found as read: the later checks expect it as the first open for
    // writing left it (copied up on an overlay file system).
    const bool checked = expected != nullptr && expected->known;
    const Request found{content, backup != nullptr ? &backupSpot : nullptr, checked ? &examined.opened : nullptr, path};
    return ReplaceExisting(spot, examined, std::move(held), found, error, waiting, waits);
}

/// Writes `original`, the old content of the file `of` describes, to the
/// backup name as a file of its own with the same permissions, whole or not
/// at all. The new file takes the name from whatever had it: a link (never
/// what it names), an older backup, the file itself under another name.
int WriteBackup(const Spot& spot, const std::vector<unsigned char>& original, const Examined& of, int& error)
{
    Examined examined;
    if (!Examine(spot, examined, error))
        return 0;
    if (examined.kind != FileKind::Missing && examined.kind != FileKind::Regular) {
        error = examined.kind == FileKind::Folder ? EISDIR : ENXIO;
        return 0;
    }
    const BytesSource old(original.data(), original.size());
    return CreateFile(spot, Request{old, nullptr, nullptr}, &of, error) == ReplaceResult::Replaced;
}

}  // namespace

void SetTurnNotice(void (*notice)(TurnNotice what, const char* path))
{
    turnNotice = notice;
}

int BytesSource::WriteTo(ContentSink& sink) const
{
    return size_ == 0 || sink.Write(data_, size_);
}

ReplaceResult ReplaceFileContents(const char* path, const ContentSource& content, int* error, const char* backup,
                                  const FileState* expected)
{
    WriteFailsAtSizeLimit();
    int failure = 0;
    ReplaceResult result = ReplaceResult::CantWrite;
    try {
        result = Replace(path, content, backup, expected, failure);
    } catch (const std::bad_alloc&) {
        // Whatever was begun has been taken away on the way out.
        failure = ENOMEM;
    }
    if (error != nullptr)
        *error = result == ReplaceResult::Replaced ? 0 : failure;
    return result;
}

ReplaceResult ReplaceFileContents(const char* path, const unsigned char* data, size_t size, int* error,
                                  const char* backup, const FileState* expected)
{
    return ReplaceFileContents(path, BytesSource(data, size), error, backup, expected);
}

bool HandlesShort(int error)
{
    return error == EMFILE || error == ENFILE;
}

bool RoomShort(int error)
{
#ifdef EDQUOT
    if (error == EDQUOT)
        return true;
#endif
    return HandlesShort(error) || error == ENOSPC;
}

int WritingRefusal(const char* path)
{
    Spot spot;
    Examined examined;
    int error = 0;
    if (!Find(path, true, spot, examined, error))
        return error != 0 ? error : EINVAL;
    if (examined.kind == FileKind::Missing)
        return ENOENT;
    Refusal(spot, examined, error);
    return error;
}

// ---------------------------------------------------------------------------
// A batch: every new file written, one flush for all, then each put in place

namespace {

/// Closes up to `most` files on a thread of its own, in the order handed
/// over, so that what a close costs the system (giving back the space of a
/// file just replaced) overlaps the renames that follow; at once where no
/// thread can be had. All are closed when it goes.
class BackgroundCloser {
public:
    explicit BackgroundCloser(size_t most) : files_(most) {}
    ~BackgroundCloser()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            ending_ = true;
        }
        more_.notify_one();
        if (thread_.joinable())
            thread_.join();
    }
    BackgroundCloser(const BackgroundCloser&) = delete;
    BackgroundCloser& operator=(const BackgroundCloser&) = delete;

    void Close(SystemFile file)
    {
        if (!file.IsOpen() || handed_ == files_.size())
            return;
        if (!thread_.joinable() && !alone_)
            alone_ = !StartThread(thread_, [this] { Run(); });
        if (alone_)
            return;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            files_[handed_++] = std::move(file);
        }
        // Woken for a few at a time: each waking is a call of its own.
        if (handed_ % kFewAtATime == 0)
            more_.notify_one();
    }

private:
    void Run()
    {
        size_t closed = 0;
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            more_.wait(lock, [&] { return ending_ || closed < handed_; });
            const size_t upTo = handed_;
            if (closed == upTo)
                return;
            lock.unlock();
            for (; closed < upTo; ++closed)
                files_[closed] = SystemFile();
            lock.lock();
        }
    }

    static constexpr size_t kFewAtATime = 16;
    std::vector<SystemFile> files_;  ///< each slot written once by Close, then emptied by the thread
    size_t handed_ = 0;              ///< guarded by mutex_
    bool ending_ = false;            ///< guarded by mutex_
    bool alone_ = false;             ///< no thread could be had
    std::mutex mutex_;
    std::condition_variable more_;
    std::thread thread_;
};

}  // namespace

struct ReplaceBatch::Waiting {
    struct Entry {
        WaitingReplacement replacement;
        Done done;
    };
    std::vector<Entry> entries;
    size_t room = OpenFileRoom();
};

ReplaceBatch::ReplaceBatch() : waiting_(std::make_unique<Waiting>()) {}

// What was not committed is discarded: unnamed new files vanish as they close.
ReplaceBatch::~ReplaceBatch() = default;

void ReplaceBatch::Add(const char* path, const ContentSource& content, const char* backup, Done done,
                       const FileState* expected)
{
    WriteFailsAtSizeLimit();
    int failure = 0;
    ReplaceResult result = ReplaceResult::CantWrite;
    Waiting::Entry entry;
    bool waits = false;
    // A file whose loaded state is known shares the folder of the one added
    // before it where the path is the same. Should that path name another
    // folder by now, the file is replaced only where it is still the one
    // loaded, in the folder the batch found it in; any other is refused as
    // changed.
    const bool known = expected != nullptr && expected->known;
    const auto replace = [&] {
        const Spot* beside =
            known && !waiting_->entries.empty() ? &waiting_->entries.back().replacement.spot : nullptr;
        try {
            result = Replace(path, content, backup, expected, failure, &entry.replacement, &waits, beside);
        } catch (const std::bad_alloc&) {
            failure = ENOMEM;
        }
    };
    replace();
    // The files waiting hold open files and the space of their new content:
    // where either runs short, they are flushed and put in place, which
    // gives both back, and this file is tried again, so that a batch saves
    // every file a single save would. Groups stay as small as the handles
    // allowed.
    if (!waits && result != ReplaceResult::Replaced && RoomShort(failure) && !waiting_->entries.empty()) {
        if (HandlesShort(failure))
            waiting_->room = waiting_->entries.size();
        Commit();
        replace();
    }
    if (!waits) {
        done(result, result == ReplaceResult::Replaced ? 0 : failure);
        return;
    }
    WaitingReplacement& r = entry.replacement;
    r.path = path;
    r.hasExpected = known;
    r.expected = known ? r.examined.opened : FileState{};
    entry.done = std::move(done);
    waiting_->entries.push_back(std::move(entry));
}

bool ReplaceBatch::Holding() const
{
    return !waiting_->entries.empty();
}

bool ReplaceBatch::Full() const
{
    return waiting_->entries.size() >= waiting_->room;
}

void ReplaceBatch::Commit()
{
    std::vector<Waiting::Entry> entries = std::move(waiting_->entries);
    waiting_->entries.clear();
    if (entries.empty())
        return;
    std::vector<const SystemFile*> files;
    std::vector<const Spot*> beside;
    for (const Waiting::Entry& entry : entries) {
        files.push_back(&entry.replacement.written.made.file);
        beside.push_back(&entry.replacement.spot);
    }
    std::vector<int> flushErrors;
    FlushTogether(files, beside, flushErrors);

    struct Outcome {
        ReplaceResult result;
        int error;
    };
    std::vector<Outcome> outcomes;
    std::vector<const Spot*> folders;
    // The old files replaced are closed beside the renames that follow, and
    // all of them before the next group is opened.
    BackgroundCloser closer(entries.size());
    {
        // Held once for the whole group rather than once for each file.
        HeldSignals held;
        for (size_t i = 0; i < entries.size(); ++i) {
            WaitingReplacement& r = entries[i].replacement;
            int error = flushErrors[i];
            ReplaceResult result = ReplaceResult::CantWrite;
            if (error != 0) {
                Discard(r.written.made, r.spot);
            } else {
                try {
                    result = FinishNewFile(r.spot, r.examined, r.written, nullptr,
                                           r.hasBackup ? &r.backup : nullptr,
                                           r.hasExpected ? &r.expected : nullptr, true, true, r.path.c_str(), error);
                } catch (const std::bad_alloc&) {
                    error = ENOMEM;
                }
            }
            closer.Close(std::move(r.written.made.replaced));
            outcomes.push_back({result, result == ReplaceResult::Replaced ? 0 : error});
            // Each folder's names flushed once, after every rename there.
            const bool seen = std::any_of(folders.begin(), folders.end(),
                                          [&](const Spot* f) { return f->folderPath == r.spot.folderPath; });
            if (result == ReplaceResult::Replaced && !seen)
                folders.push_back(&r.spot);
        }
    }
    for (const Spot* folder : folders)
        SyncFolder(*folder);
    for (size_t i = 0; i < entries.size(); ++i)
        entries[i].done(outcomes[i].result, outcomes[i].error);
}
