#pragma once

#include <string>
#include <vector>

/// One seed input of a fuzz target.
struct Seed {
    std::string name;
    std::vector<unsigned char> bytes;
};

/// The seed inputs of a target, built with the construction file builder:
/// for the loading targets small correct and broken files, for the face index
/// target record sequences (a point count, then the records). `files` are
/// further construction files (the bundled example): the loading targets take
/// them as they are, the face index target takes the faces of those that load.
std::vector<Seed> SeedsFor(const std::string& target, const std::vector<Seed>& files = {});

/// The face index input of a document's faces: its point count, then the
/// records the encoder writes for them.
std::vector<unsigned char> FaceIndexInputOf(const std::vector<unsigned char>& file);
