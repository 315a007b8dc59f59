/* Preloaded into sorbelt-cli by the save fault tests: makes one chosen call
 * on a file in one folder fail, so that every step of a save can be made to
 * fail in turn through the real binary.
 *
 *   SORBELT_FAULT_DIR    only calls on files in this folder (canonical path) count
 *   SORBELT_FAULT_FAIL   the number (from 1) of the counted call that fails with EIO
 *   SORBELT_FAULT_CHUNK  writes to such files take at most this many bytes each
 *   SORBELT_FAULT_LOG    every counted call is appended here as "N kind path"
 *   SORBELT_FAULT_RAISE  the number of a signal raised once the first counted linkat (a new file named)
 *                        is done; no core is dumped for it
 *   SORBELT_FAULT_IGNORE the number of a signal ignored from the start, as nohup ignores SIGHUP
 *
 * Counted calls: write, ftruncate, fsync, fdatasync, close, linkat, rename and renameat. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <unistd.h>

static const char* faultDir;
static size_t faultDirLength;
static long failAt;
static long chunk;
static int logFd = -1;
static long counted;
static int raiseAfter; /* the signal to raise; 0 for none */

static ssize_t (*realWrite)(int, const void*, size_t);
static int (*realFtruncate)(int, off_t);
static int (*realFsync)(int);
static int (*realFdatasync)(int);
static int (*realClose)(int);
static int (*realRename)(const char*, const char*);
static int (*realLinkat)(int, const char*, int, const char*, int);
static int (*realRenameat)(int, const char*, int, const char*);

/* Called from each wrapper too: another library's constructor may make one of
 * these calls before this one's has run. */
__attribute__((constructor)) static void SetUp(void)
{
    if (realWrite != NULL)
        return;
    realWrite = (ssize_t(*)(int, const void*, size_t))dlsym(RTLD_NEXT, "write");
    realFtruncate = (int (*)(int, off_t))dlsym(RTLD_NEXT, "ftruncate");
    realFsync = (int (*)(int))dlsym(RTLD_NEXT, "fsync");
    realFdatasync = (int (*)(int))dlsym(RTLD_NEXT, "fdatasync");
    realClose = (int (*)(int))dlsym(RTLD_NEXT, "close");
    realRename = (int (*)(const char*, const char*))dlsym(RTLD_NEXT, "rename");
    realLinkat = (int (*)(int, const char*, int, const char*, int))dlsym(RTLD_NEXT, "linkat");
    realRenameat = (int (*)(int, const char*, int, const char*))dlsym(RTLD_NEXT, "renameat");

    faultDir = getenv("SORBELT_FAULT_DIR");
    faultDirLength = faultDir ? strlen(faultDir) : 0;
    const char* fail = getenv("SORBELT_FAULT_FAIL");
    failAt = fail ? strtol(fail, NULL, 10) : 0;
    const char* size = getenv("SORBELT_FAULT_CHUNK");
    chunk = size ? strtol(size, NULL, 10) : 0;
    const char* after = getenv("SORBELT_FAULT_RAISE");
    raiseAfter = after ? (int)strtol(after, NULL, 10) : 0;
    const char* ignore = getenv("SORBELT_FAULT_IGNORE");
    if (ignore != NULL)
        signal((int)strtol(ignore, NULL, 10), SIG_IGN);
    if (raiseAfter != 0) {
        const struct rlimit noCore = {0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
    }
    const char* log = getenv("SORBELT_FAULT_LOG");
    if (log)
        logFd = open(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
}

static int InFaultDir(const char* path)
{
    return faultDirLength > 0 && strncmp(path, faultDir, faultDirLength) == 0 && path[faultDirLength] == '/';
}

/* The file an open descriptor stands for, or "" for none in the folder. */
static const char* FileOf(int fd, char* path, size_t size)
{
    char link[64];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, path, size - 1);
    path[n > 0 ? n : 0] = '\0';
    return InFaultDir(path) ? path : "";
}

/* Counts one call and says whether it is the one to fail. */
static int Count(const char* kind, const char* path)
{
    ++counted;
    if (logFd >= 0) {
        char line[4200];
        const int n = snprintf(line, sizeof line, "%ld %s %s\n", counted, kind, path);
        if (n > 0)
            realWrite(logFd, line, (size_t)n < sizeof line ? (size_t)n : sizeof line - 1);
    }
    return counted == failAt;
}

ssize_t write(int fd, const void* data, size_t size)
{
    SetUp();
    char path[4096];
    if (fd != logFd && *FileOf(fd, path, sizeof path)) {
        if (Count("write", path)) {
            errno = EIO;
            return -1;
        }
        if (chunk > 0 && size > (size_t)chunk)
            size = (size_t)chunk;
    }
    return realWrite(fd, data, size);
}

int ftruncate(int fd, off_t length)
{
    SetUp();
    char path[4096];
    if (*FileOf(fd, path, sizeof path) && Count("ftruncate", path)) {
        errno = EIO;
        return -1;
    }
    return realFtruncate(fd, length);
}

int fsync(int fd)
{
    SetUp();
    char path[4096];
    if (*FileOf(fd, path, sizeof path) && Count("fsync", path)) {
        errno = EIO;
        return -1;
    }
    return realFsync(fd);
}

int fdatasync(int fd)
{
    SetUp();
    char path[4096];
    if (*FileOf(fd, path, sizeof path) && Count("fdatasync", path)) {
        errno = EIO;
        return -1;
    }
    return realFdatasync(fd);
}

/* A failed close still releases the descriptor, as on Linux. */
int close(int fd)
{
    SetUp();
    char path[4096];
    if (fd != logFd && *FileOf(fd, path, sizeof path) && Count("close", path)) {
        realClose(fd);
        errno = EIO;
        return -1;
    }
    return realClose(fd);
}

int rename(const char* from, const char* to)
{
    SetUp();
    if ((InFaultDir(from) || InFaultDir(to)) && Count("rename", to)) {
        errno = EIO;
        return -1;
    }
    return realRename(from, to);
}

/* The path of `name` in the folder open as `dir` (or the working folder). */
static const char* PathAt(int dir, const char* name, char* path, size_t size)
{
    if (name[0] == '/' || dir == AT_FDCWD) {
        snprintf(path, size, "%s", name);
        return path;
    }
    char link[64];
    snprintf(link, sizeof link, "/proc/self/fd/%d", dir);
    const ssize_t n = readlink(link, path, size - 1);
    path[n > 0 ? n : 0] = '\0';
    const size_t length = strlen(path);
    snprintf(path + length, size - length, "/%s", name);
    return path;
}

int renameat(int fromDir, const char* from, int toDir, const char* to)
{
    SetUp();
    char fromPath[4096];
    char toPath[4096];
    if ((InFaultDir(PathAt(fromDir, from, fromPath, sizeof fromPath)) ||
         InFaultDir(PathAt(toDir, to, toPath, sizeof toPath))) &&
        Count("rename", toPath)) {
        errno = EIO;
        return -1;
    }
    return realRenameat(fromDir, from, toDir, to);
}

/* Gives an unnamed file its name. */
int linkat(int fromDir, const char* from, int toDir, const char* to, int flags)
{
    SetUp();
    char toPath[4096];
    if (InFaultDir(PathAt(toDir, to, toPath, sizeof toPath)) && Count("linkat", toPath)) {
        errno = EIO;
        return -1;
    }
    const int linked = realLinkat(fromDir, from, toDir, to, flags);
    if (raiseAfter != 0 && linked == 0 && InFaultDir(toPath)) {
        const int signal = raiseAfter;
        raiseAfter = 0;
        raise(signal);
    }
    return linked;
}
