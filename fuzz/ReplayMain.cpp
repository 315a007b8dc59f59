// Runs the fuzz check without libFuzzer, so it also runs under GCC as an
// ordinary test: every file named, then a fixed number of seeded mutations of
// each (bytes flipped, inserted, removed; the file cut short).
//
//   fuzz-replay [--mutations N] FILE...

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

#include <unistd.h>

#include "LoadRoundTrip.h"

namespace {

std::vector<uint8_t> ReadAll(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Mutate(std::vector<uint8_t>& bytes, std::mt19937& random)
{
    const int edits = 1 + static_cast<int>(random() % 4);
    for (int e = 0; e < edits; ++e) {
        const size_t at = bytes.empty() ? 0 : random() % bytes.size();
        switch (random() % 5) {
        case 0:
        case 1:
            if (!bytes.empty())
                bytes[at] = static_cast<uint8_t>(random());
            break;
        case 2:
            bytes.insert(bytes.begin() + static_cast<long>(at), static_cast<uint8_t>(random()));
            break;
        case 3:
            if (!bytes.empty())
                bytes.erase(bytes.begin() + static_cast<long>(at));
            break;
        case 4:
            bytes.resize(at);
            break;
        }
    }
}

}  // namespace

int main(int argc, char** argv)
{
    long mutations = 0;
    int first = 1;
    if (argc > 2 && std::strcmp(argv[1], "--mutations") == 0) {
        mutations = std::strtol(argv[2], nullptr, 10);
        first = 3;
    }
    std::FILE* report = fdopen(dup(fileno(stderr)), "w");
    QuietDiagnostics();

    for (int i = first; i < argc; ++i) {
        const std::vector<uint8_t> seed = ReadAll(argv[i]);
        CheckLoadRoundTrip(seed.data(), seed.size());
        std::mt19937 random(static_cast<unsigned>(i));
        for (long m = 0; m < mutations; ++m) {
            std::vector<uint8_t> bytes = seed;
            Mutate(bytes, random);
            CheckLoadRoundTrip(bytes.data(), bytes.size());
        }
        std::fprintf(report, "%s: %ld mutations checked\n", argv[i], mutations);
    }
    return 0;
}
