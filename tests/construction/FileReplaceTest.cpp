// The file layer's report of why a replacement failed: the errno value of the
// call that failed, for a caller to put in words.
#include <cerrno>
#include <csignal>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/resource.h>

#include "FileReplace.h"
#include "TestFiles.h"

namespace {

/// A process file size limit for the object's lifetime, with SIGXFSZ
/// ignored so that a write beyond it fails instead; it binds root too.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit = {bytes, old_.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
};

TEST(FileReplaceTest, AFailureReportsTheErrorOfTheCallThatFailed)
{
    const TempDir dir;
    WriteFileBytes(dir.File("part.kon"), Bytes(100, 1));
    const std::vector<unsigned char> content(4096, 7);
    const struct {
        const char* name;
        std::string path;
        rlim_t sizeLimit;  // 0: none
        ReplaceResult result;
        int error;
    } cases[] = {
        {"replaced", dir.File("part.kon"), 0, ReplaceResult::Replaced, 0},
        {"created", dir.File("new.kon"), 0, ReplaceResult::Replaced, 0},
        {"empty path", "", 0, ReplaceResult::CantOpen, ENOENT},
        {"missing folder", dir.File("missing/part.kon"), 0, ReplaceResult::CantOpen, ENOENT},
        {"a folder", dir.Path(), 0, ReplaceResult::CantOpen, EISDIR},
        {"file too large", dir.File("part.kon"), 1000, ReplaceResult::CantWrite, EFBIG},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<FileSizeLimit> limit;
        if (c.sizeLimit > 0)
            limit.emplace(c.sizeLimit);
        int error = -1;
        const ReplaceResult result = ReplaceFileContents(c.path.c_str(), content.data(), content.size(), &error);
        limit.reset();
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(error, c.error);
    }
    EXPECT_EQ(ReadFileBytes(dir.File("part.kon")), Bytes(content.begin(), content.end()));
}

}  // namespace
