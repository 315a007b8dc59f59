// What the file layer tells about names, on POSIX systems.
#include "FileFacts.h"

#include "FileSystem.h"

#include <cerrno>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Opens a regular file without waiting for anything (a pipe's writer, a
// device); 0 or the errno value of the refusal.
int OpenRefusal(const char* path, int access)
{
    int error = 0;
    const FileKind kind = FileKindOf(path, error);
    // A folder gives EISDIR and a missing name ENOENT; a pipe, socket or device leaves `error` at
    // 0 and gives EINVAL.
    if (kind != FileKind::Regular)
        return kind == FileKind::Folder ? EISDIR : error != 0 ? error : EINVAL;
    // The name may stand for a pipe by now, despite the check above; O_NONBLOCK keeps the open
    // from waiting for a writer.
    const int fd = ::open(path, access | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    ::close(fd);
    return 0;
}

}  // namespace

FileKind FileKindOf(const char* path, int& error)
{
    struct stat info;
    error = 0;
    if (::stat(path, &info) == 0)
        return KindOfMode(info.st_mode);
    error = errno;
    // A dangling link gives ENOENT and so counts as Missing; a path that leads through a file
    // ("a.txt/b", ENOTDIR) counts as Unknown.
    return error == ENOENT ? FileKind::Missing : FileKind::Unknown;
}

int ReadingRefusal(const char* path)
{
    return OpenRefusal(path, O_RDONLY);
}

bool IdentityOf(const char* path, FileIdentity& identity, uint64_t* size)
{
    struct stat info;
    if (::stat(path, &info) != 0)
        return false;
    identity = {static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)};
    if (size != nullptr)
        *size = static_cast<uint64_t>(info.st_size);
    return true;
}

bool SameFile(const char* a, const char* b)
{
    FileIdentity first;
    FileIdentity second;
    // Two names that cannot be looked at do not count as the same, even when spelled alike.
    return IdentityOf(a, first) && IdentityOf(b, second) && first == second;
}

std::string FileNameOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::vector<std::string> NamesBeside(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    // "b.txt" looks in ".", "/b.txt" in "/" and "a/b.txt" in "a"; cutting at slash 0 would leave
    // an empty folder name.
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return names;
    // The entries "." and ".." come along too.
    while (const dirent* entry = ::readdir(dir))
        names.emplace_back(entry->d_name);
    ::closedir(dir);
    return names;
}
