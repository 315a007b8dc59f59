// Writes the seed corpus of every fuzz target into OUTDIR/<target>/:
//
//   fuzz-seeds OUTDIR [FILE.kon...]
//
// The files named (the bundled example) join the seeds of the loading targets
// as they are, and the face index target gets their faces.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "FuzzChecks.h"
#include "Seeds.h"

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: fuzz-seeds OUTDIR [FILE.kon...]\n");
        return 2;
    }
    namespace fs = std::filesystem;

    std::vector<Seed> files;
    for (int i = 2; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "fuzz-seeds: cannot read %s\n", argv[i]);
            return 1;
        }
        files.push_back({fs::path(argv[i]).filename().string(),
                         {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}});
    }

    for (const FuzzTarget* target = kFuzzTargets; target->name != nullptr; ++target) {
        const fs::path folder = fs::path(argv[1]) / target->name;
        std::error_code error;
        fs::create_directories(folder, error);
        for (const Seed& seed : SeedsFor(target->name, files)) {
            std::ofstream out(folder / seed.name, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(seed.bytes.data()), static_cast<std::streamsize>(seed.bytes.size()));
            if (!out) {
                std::fprintf(stderr, "fuzz-seeds: cannot write %s\n", (folder / seed.name).c_str());
                return 1;
            }
        }
    }
    return 0;
}
