#pragma once
// What the end-to-end tests of sorbelt-cli share: reference points as typed,
// sample files, and what the core itself makes of them.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "KonBuilder.h"
#include "ReferencePoints.h"
#include "TestFiles.h"

/// Reference points as they are typed on the command line, signs and
/// leading zeros included.
struct Reference {
    std::string x1, y1, texX1, texY1, x2, y2, texX2, texY2;

    std::vector<std::string> Args() const
    {
        return {"--x1", x1, "--y1", y1, "--texx1", texX1, "--texy1", texY1,
                "--x2", x2, "--y2", y2, "--texx2", texX2, "--texy2", texY2};
    }
    /// The reference points the typed words stand for.
    ReferencePoints Points() const;
};

/// Reference set A of the mapping: (0, 0) gets (0, 0), (1000, 400) gets (1, 1).
extern const Reference kSetA;

/// A reference coordinate as the core takes it.
int32_t ToInt32(const std::string& text);

/// `a` followed by `b`.
std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b);

/// Eight points of every kind of face, and records in every list.
KonFile GoodFile(int seed = 0);

/// A good file with one byte behind its last section: it loads, with the
/// loader's "EOF not found" diagnostic. Whenever such a file is read, that
/// diagnostic shows; whenever it is written back, the byte is gone.
Bytes TrailingByteFile();

std::string EofNotFound(const std::string& path);

/// sorbelt-cli's line after a load of TrailingByteFile(): the byte is not
/// part of the construction, and a save (`saved`: the save just made) does
/// not keep it.
std::string TrailingByteLine(const std::string& path, bool saved);

std::string CantOpen(const std::string& path);

/// What the core itself makes of `original` under the job's steps: load,
/// map with the reference points, save.
Bytes CoreAssign(const Bytes& original, const ReferencePoints& points);

/// The reference points that fit the texture 0..1 over the points of `kon`,
/// found here from the points themselves.
ReferencePoints FitOf(const KonFile& kon);

/// A folder for one test with helpers to place files in it.
class CliFiles : public testing::Test {
protected:
    /// `bytes` under `name`, which may lie in folders of its own (made here).
    std::string Place(const std::string& name, const Bytes& bytes)
    {
        const std::string path = dir_.File(name);
        std::filesystem::create_directories(FileSystemPath(path).parent_path());
        WriteFileBytes(path, bytes);
        return path;
    }
    std::string Missing(const std::string& name) const { return dir_.File(name); }
    const std::string& Folder() const { return dir_.Path(); }

private:
    // In the system's temporary folder: a test may run sorbelt-cli as an
    // unprivileged child on these files, who may not be able to enter the
    // build folder.
    TempDir dir_{std::filesystem::temp_directory_path().string()};
};
