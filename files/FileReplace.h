#pragma once

#include <cerrno>
#include <cstddef>

#include "FileState.h"

enum class ReplaceResult {
    Replaced,   ///< the file now holds the new content
    CantOpen,   ///< the file cannot be written; nothing was changed
    CantWrite,  ///< a write failed part-way; the file was left as it was
    CantBackUp, ///< the backup asked for could not be made; the file was not touched
    Changed,    ///< the file is no longer the one that was read: another program changed,
                ///< replaced or removed it; nothing was written
    NotAFile,   ///< a pipe, a socket or a device stands there; it was not opened
    CantHold,   ///< only a rewrite in place keeps the file its user's, and its old content
                ///< cannot be held to put back (too large, or not readable); nothing was written
    Busy,       ///< another process held the file's lock for longer than a save waits; nothing
                ///< was written
    Mixed,      ///< another program wrote the file while it was rewritten in place: it may hold
                ///< parts of both
};

/// The error values of the refusals that are the file layer's own, beside
/// the system's errno values.
constexpr int kChangedSinceRead = ECANCELED;  ///< Changed
constexpr int kTooLargeToHold = EOVERFLOW;    ///< CantHold: larger than an in-place rewrite keeps to put back
constexpr int kHeldByAnother = ETIMEDOUT;     ///< Busy
constexpr int kWrittenMeanwhile = EALREADY;   ///< Mixed

/// How long a save waits for another process that holds its file's lock.
constexpr int kLockWaitSeconds = 5;

/// What a save tells of its turn among the processes that save one file, as
/// it happens: at most once for each save.
enum class TurnNotice {
    Waiting,   ///< another process holds the file's lock; the save waits up to kLockWaitSeconds
    Unlocked,  ///< the file system takes no lock: the save goes on, guarded against other
               ///< processes by the check that the file is still the one read alone
};

/// Where the notices go, with the path the save was asked for: nowhere
/// until a front end sets it, before its first save.
void SetTurnNotice(void (*notice)(TurnNotice what, const char* path));

/// Where a new file content goes, piece by piece.
class ContentSink {
public:
    /// Writes the whole piece; 0 when it could not be written.
    virtual int Write(const unsigned char* data, size_t size) = 0;

protected:
    ~ContentSink() = default;
};

/// A file content made piece by piece, so that it need not be held whole.
class ContentSource {
public:
    /// Hands the whole content to `sink` in order; 0 as soon as the sink
    /// could not write a piece.
    virtual int WriteTo(ContentSink& sink) const = 0;

protected:
    ~ContentSource() = default;
};

/// A content held whole.
class BytesSource final : public ContentSource {
public:
    BytesSource(const unsigned char* data, size_t size) : data_(data), size_(size) {}
    int WriteTo(ContentSink& sink) const override;

private:
    const unsigned char* data_;
    size_t size_;
};

/// Replaces the content of the file at `path` without ever leaving it lost or
/// half-written: the content goes to a new file beside the file (beside the
/// target of a symbolic link), is flushed to disk and renamed over it, with
/// the original's owner, group, attributes, flags and permission bits. Where
/// that would not keep the file its user's (more names than one, an owner or
/// attributes a new file cannot get, a folder that lets nothing be removed,
/// a rename the system refuses), it is rewritten in place, every write
/// checked, and written back as it was should the rewrite fail.
///
/// `error`, when given, receives the `errno` value of the call that made the
/// replacement fail (EACCES, ENOSPC, EIO, ...), or 0 when the file was
/// replaced. Each operating system's file layer reports in these values.
///
/// With `backup`, an existing file's old content is kept under that name (a
/// file there already is replaced) as part of the replacement: where the new
/// file is renamed over the old one, the old one first gets the backup as a
/// second name; where the file is rewritten in place, its old bytes are
/// first written to the backup as safely as any replacement. A backup that
/// cannot be made leaves the file untouched (CantBackUp). A backup never
/// follows a link: a new file takes the backup name, whatever stood there.
///
/// With `expected` (the state of the file when it was read), the file is
/// checked to be still that one just before it is touched; a file another
/// program wrote, replaced or removed meanwhile is left alone (Changed).
///
/// Processes that save one file take turns: an existing file is locked from
/// that check to the rename or the last write in place (FileSystem.h,
/// TryLock), and the check is made once the lock is held. A save that finds
/// the lock held says so (TurnNotice::Waiting) and waits up to
/// kLockWaitSeconds, then gives up with nothing written (Busy). A rewrite in
/// place reads the file back after its last write: should another program
/// have written it meanwhile, it is Mixed, not Replaced. Where the file
/// system takes no lock, it says so (TurnNotice::Unlocked) and saves under
/// the check alone.
///
/// Only a regular file is replaced; anything else at `path` is refused
/// before it is opened. The program's file size limit makes a write fail
/// (EFBIG) instead of ending it, and a signal to end that comes while the
/// new file stands named beside the old one waits until it is renamed.
ReplaceResult ReplaceFileContents(const char* path, const ContentSource& content, int* error = nullptr,
                                  const char* backup = nullptr, const FileState* expected = nullptr);
ReplaceResult ReplaceFileContents(const char* path, const unsigned char* data, size_t size, int* error = nullptr,
                                  const char* backup = nullptr, const FileState* expected = nullptr);

/// Whether `error` is the process or the system out of open files (EMFILE,
/// ENFILE).
bool HandlesShort(int error);
/// Whether `error` is a shortage that files held open by this program take
/// part in: open files, or space on the disk (ENOSPC, EDQUOT).
bool RoomShort(int error);

/// 0 when ReplaceFileContents would go on to write the existing file `path`,
/// judged by the judgement it makes before it writes; else the errno value
/// of its refusal (ENOENT, EISDIR, ENXIO for what is not a file, EACCES,
/// EBUSY, kTooLargeToHold, ...). Opens nothing for writing, so that file
/// watchers see no write.
int WritingRefusal(const char* path);
