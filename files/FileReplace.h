#pragma once

#include <cstddef>

enum class ReplaceResult {
    Replaced,   ///< the file now holds the new content
    CantOpen,   ///< the file cannot be written; nothing was changed
    CantWrite,  ///< a write failed part-way; the file was left as it was
    CantBackUp, ///< the backup asked for could not be made; the file was not touched
};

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
/// half-written: the content goes to a temporary file beside the file (beside
/// the target of a symbolic link), is flushed to disk and renamed over it,
/// with the original's permission bits. Where no file can be created there
/// but the file itself is writable, it is rewritten in place, every write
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
/// cannot be made leaves the file untouched (CantBackUp).
ReplaceResult ReplaceFileContents(const char* path, const ContentSource& content, int* error = nullptr,
                                  const char* backup = nullptr);
ReplaceResult ReplaceFileContents(const char* path, const unsigned char* data, size_t size, int* error = nullptr,
                                  const char* backup = nullptr);
