// The ways a batch of saves can make its files durable, for hyperfine to
// compare on a real file system: every file written to a new file beside it,
// then flushed one way or another, then renamed over it, then the folder
// flushed once (each file's own fsync and folder fsync for "each").
//
//   sorbelt-flush-ways syncfs|parallel|each FOLDER COUNT
//
// syncfs: one syncfs for the file system; parallel: the fsyncs of all new
// files at once on 16 threads; each: fsync of each new file and of the
// folder after each rename, as a single save does. The files FOLDER/f-N.kon
// are made first when missing; each run writes 3 kB into each.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

int Fail(const char* what)
{
    std::perror(what);
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: sorbelt-flush-ways syncfs|parallel|each FOLDER COUNT\n");
        return 2;
    }
    const std::string way = argv[1];
    const std::string folder = argv[2];
    const int count = std::atoi(argv[3]);
    std::vector<unsigned char> content(3075, 0x5a);

    std::vector<int> fds;
    std::vector<std::string> names;
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (dir < 0)
        return Fail("open folder");
    for (int i = 0; i < count; ++i) {
        const std::string name = folder + "/." + std::to_string(i) + ".new";
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || ::write(fd, content.data(), content.size()) != static_cast<ssize_t>(content.size()))
            return Fail("write");
        if (way == "each") {
            if (::fsync(fd) != 0 || ::rename(name.c_str(), (folder + "/f-" + std::to_string(i) + ".kon").c_str()) != 0 ||
                ::fsync(dir) != 0)
                return Fail("each");
            ::close(fd);
            continue;
        }
        fds.push_back(fd);
        names.push_back(name);
    }
    if (way == "syncfs") {
        if (!fds.empty() && ::syncfs(fds[0]) != 0)
            return Fail("syncfs");
    } else if (way == "parallel") {
        std::atomic<size_t> next{0};
        std::atomic<bool> failed{false};
        std::vector<std::thread> threads;
        for (int t = 0; t < 16; ++t)
            threads.emplace_back([&] {
                for (size_t i = next++; i < fds.size(); i = next++)
                    if (::fsync(fds[i]) != 0)
                        failed = true;
            });
        for (std::thread& thread : threads)
            thread.join();
        if (failed)
            return Fail("fsync");
    } else if (way != "each") {
        std::fprintf(stderr, "sorbelt-flush-ways: no way '%s'\n", way.c_str());
        return 2;
    }
    for (size_t i = 0; i < fds.size(); ++i) {
        if (::rename(names[i].c_str(), (folder + "/f-" + std::to_string(i) + ".kon").c_str()) != 0)
            return Fail("rename");
        ::close(fds[i]);
    }
    if (way != "each" && ::fsync(dir) != 0)
        return Fail("fsync folder");
    ::close(dir);
    return 0;
}
