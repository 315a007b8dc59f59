// What the file layers of every operating system share.
#include "FileReplace.h"

int BytesSource::WriteTo(ContentSink& sink) const
{
    return size_ == 0 || sink.Write(data_, size_);
}

ReplaceResult ReplaceFileContents(const char* path, const unsigned char* data, size_t size, int* error,
                                  const char* backup)
{
    return ReplaceFileContents(path, BytesSource(data, size), error, backup);
}
