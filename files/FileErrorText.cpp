/*
 * Turns errno values and file kinds into sentence parts that say why a file could not be opened,
 * read or written. The reading and writing functions first handle the causes whose wording depends
 * on the operation, then pass the rest through SharedCause to Sentence, which falls back to the
 * system's words. The functions keep no state; only ReadingCause looks at the file itself.
 */
#include "FileErrorText.h"

#include <cerrno>
#include <string>
#include <system_error>

#include "FileFacts.h"
#include "FileReplace.h"

namespace {

// The causes that are the same for reading and for writing.
const char* SharedCause(int error)
{
    switch (error) {
    case ENOENT:
        return "there is no such file";
    case ENOTDIR:
        return "a folder on its path is a file";
    case EISDIR:
        return "it is a folder, not a file";
    case EBUSY:
        return "another program is using it";
    case ENAMETOOLONG:
        return "its name is longer than the system allows";
    case ENOMEM:
        return "not enough memory";
    case EIO:
        return "the disk reported an input/output error";
    default:
        // Null tells Sentence to use the system's words.
        return nullptr;
    }
}

std::string Sentence(const char* cause, int error)
{
    // A limit is named, with the system's own words for it.
    if (error == EMFILE)
        return "the open-file limit was reached (" + SystemErrorWords(error) + ")";
    if (error == ENFILE)
        return "the system's open-file limit was reached (" + SystemErrorWords(error) + ")";
    // EINVAL, for example, has no shared cause and so gets the system's message.
    return cause != nullptr ? std::string(cause) : SystemErrorWords(error);
}

}  // namespace

std::string OpeningErrorCause(int error, FileKind kind)
{
    // Missing and Unknown are let through because their errno value explains more than the kind
    // does.
    if (kind != FileKind::Regular && kind != FileKind::Missing && kind != FileKind::Unknown)
        return std::string("it is ") + FileKindName(kind) + ", not a file";
    return error == 0 ? "it cannot be opened" : ReadingErrorCause(error);
}

std::string ReadingCause(const char* path)
{
    int error = 0;
    const FileKind kind = FileKindOf(path, error);
    // Only a regular file is tried for reading; for Missing and Unknown the error from FileKindOf
    // stands. If the file can be opened by now, the error is 0 and the answer is the general "it
    // cannot be opened".
    if (kind == FileKind::Regular)
        error = ReadingRefusal(path);
    return OpeningErrorCause(error, kind);
}

std::string ReadingErrorCause(int error)
{
    if (error == 0)
        return "";
    // Kept out of SharedCause because the sentence names the operation; WritingErrorCause has its
    // own wording.
    if (error == EACCES || error == EPERM)
        return "no permission to read it";
    return Sentence(SharedCause(error), error);
}

std::string SystemErrorWords(int error)
{
    // The generic category takes errno values on every platform, whereas the system category would
    // take Windows error codes there.
    return std::generic_category().message(error);
}

std::string ReadErrorCause(int error)
{
    return "reading it failed: " + ReadingErrorCause(error);
}

std::string CreatingErrorCause(int error)
{
    // A file being made is expected to be absent, so ENOENT can only point to its folder.
    return error == ENOENT ? "a folder on its path does not exist" : WritingErrorCause(error);
}

std::string WritingErrorCause(int error)
{
    switch (error) {
    case 0:
        return "";
    case EACCES:
    case EPERM:
        return "no permission to write it";
    case EROFS:
        return "the file system is read-only";
    case ENOSPC:
#ifdef EDQUOT
    // A used-up quota is reported like a full disk.
    case EDQUOT:
#endif
        return "the disk is full";
    case EFBIG:
        return "the file would be larger than the file size limit allows";
    // This and the other constants beginning with k are the file layer's own values, passed in the
    // same int as errno; each must differ from every errno value listed in this switch.
    case kChangedSinceRead:
        return "another program changed it after it was read";
    case kHeldByAnother:
        return "another process was saving it and held its lock for more than " + std::to_string(kLockWaitSeconds) +
               " seconds";
    case kWrittenMeanwhile:
        return "another program wrote to it while it was rewritten in place, so it may now hold parts of both";
    case kTooLargeToHold:
        return "it is larger than 256 MiB, too large to keep its old content while it is rewritten in place";
    case ENXIO:
        return "it is a pipe, a socket or a device, not a file";
    default:
        return Sentence(SharedCause(error), error);
    }
}
