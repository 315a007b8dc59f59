// A batch for the systems whose file layer has no grouped flush yet: each
// file is replaced as it is added.
#include "ReplaceBatch.h"

struct ReplaceBatch::Waiting {};

ReplaceBatch::ReplaceBatch() = default;
ReplaceBatch::~ReplaceBatch() = default;

void ReplaceBatch::Add(const char* path, const ContentSource& content, const char* backup, Done done,
                       const FileState* expected)
{
    int error = 0;
    const ReplaceResult result = ReplaceFileContents(path, content, &error, backup, expected);
    done(result, error);
}

bool ReplaceBatch::Full() const
{
    return false;
}

void ReplaceBatch::Commit() {}
