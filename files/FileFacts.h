#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <vector>

/// What a name stands for, as far as a save or a load cares.
enum class FileKind {
    Missing,  ///< nothing has that name
    Regular,  ///< a file
    Folder,
    Pipe,     ///< a FIFO
    Socket,
    Device,   ///< a character or block device, a console
    Unknown,  ///< it cannot be looked at (`error` says why)
};

/// What `path` (UTF-8) names, following symbolic links. `error` receives the
/// errno value for Missing and Unknown, 0 otherwise. Never opens the file, so
/// it cannot block on a pipe.
FileKind FileKindOf(const char* path, int& error);

/// How a kind is called in a sentence: "a folder", "a pipe (FIFO)", ...
const char* FileKindName(FileKind kind);

/// 0 when a regular file `path` could be opened for reading, else the errno
/// value of the refusal (ENOENT, EACCES, EBUSY for a file another program
/// holds, ...). Changes neither its bytes nor its times.
int ReadingRefusal(const char* path);

/// Whether `a` and `b` name the same file (the same device and file number,
/// the same volume and file ID), through links and different spellings.
bool SameFile(const char* a, const char* b);

/// Which file a name stands for, through links: the same for two names of
/// one file (see SameFile).
struct FileIdentity {
    uint64_t device = 0;  ///< the device, or the volume's serial number
    uint64_t file = 0;    ///< the file number, or the file ID

    auto operator<=>(const FileIdentity&) const = default;
};

/// The identity of the file `path` names, and its size in `size` when
/// asked; false when it cannot be looked at.
bool IdentityOf(const char* path, FileIdentity& identity, uint64_t* size = nullptr);

/// The last part of `path`, after its folder ("\" and "C:" too on Windows).
std::string FileNameOf(const std::string& path);

/// The names (UTF-8) of everything in the folder of the file `path`; empty
/// when it cannot be read.
std::vector<std::string> NamesBeside(const std::string& path);
