#pragma once

#include <cstddef>
#include <functional>
#include <memory>

#include "FileReplace.h"

/// Replacements of many files that become durable together, as a batch
/// command makes them: each new content goes to a new file beside its file
/// when it is added, and Commit flushes them all to the disk at once, then
/// puts each in its file's place in the order added, then flushes each
/// folder once. Every file holds its old or its new content at every moment;
/// once Commit returns, every replacement reported done is on the disk. A
/// file that cannot be replaced that way (one rewritten in place, a new
/// file) is replaced at once, as ReplaceFileContents does. A batch holds an
/// open file for each replacement waiting: once Full, it must be committed
/// before the next is added. Where a replacement added meets too few open
/// files or too little space (RoomShort), the batch commits what waits and
/// tries it once more, so that it saves every file a single save would.
class ReplaceBatch {
public:
    /// What became of one replacement, with the errno value of the call that
    /// failed (0 when it was replaced), as ReplaceFileContents reports.
    using Done = std::function<void(ReplaceResult result, int error)>;

    ReplaceBatch();
    /// Discards what was added and not committed; those files keep their
    /// old content, and their Done is not called.
    ~ReplaceBatch();
    ReplaceBatch(const ReplaceBatch&) = delete;
    ReplaceBatch& operator=(const ReplaceBatch&) = delete;

    /// Writes `content` for `path` (with `backup` and `expected` as in
    /// ReplaceFileContents; `expected` is copied); `done` is called at once
    /// or by Commit. `content` is not used again.
    void Add(const char* path, const ContentSource& content, const char* backup, Done done,
             const FileState* expected = nullptr);
    /// Whether the next Add must wait for a Commit.
    bool Full() const;
    /// Whether replacements wait for a Commit (and hold open files).
    bool Holding() const;
    /// Makes everything added durable and puts it in place; calls each
    /// waiting Done, in the order added.
    void Commit();

private:
    struct Waiting;
    std::unique_ptr<Waiting> waiting_;
};
