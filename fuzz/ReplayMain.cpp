// Runs the check of one fuzz target without libFuzzer, so it also runs under
// GCC as an ordinary test: every file named and every file inside a folder
// named (but those whose names begin with a dot), the generated seeds, then a
// fixed number of seeded mutations of each (bytes flipped, inserted, removed;
// the input cut short).
//
//   fuzz-replay TARGET [--seeds] [--mutations N] [FILE.kon] [PATH...]
//
// TARGET is fuzz-load, fuzz-roundtrip or fuzz-face-index. With --seeds the
// seeds are made as fuzz-seeds makes them, the first file named that ends in
// ".kon" joining them as the bundled example does.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

#include "FuzzChecks.h"
#include "Seeds.h"

namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> ReadAll(const fs::path& path)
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

// The input under check, kept where a failed check can still find it.
const char* currentName = "";
const std::vector<uint8_t>* currentBytes = nullptr;
long currentMutation = -1;

// A failed check aborts: say which input failed and keep its bytes in
// fuzz-replay-failure.bin in the working folder.
void OnAbort(int)
{
    std::fprintf(stderr, "fuzz-replay: failed on %s, mutation %ld; bytes in fuzz-replay-failure.bin\n", currentName,
                 currentMutation);
    const int fd = open("fuzz-replay-failure.bin", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0 && currentBytes != nullptr && !currentBytes->empty() &&
        write(fd, currentBytes->data(), currentBytes->size()) < 0)
        std::fprintf(stderr, "fuzz-replay: could not keep the bytes\n");
    std::signal(SIGABRT, SIG_DFL);
    std::raise(SIGABRT);
}

// The files a path stands for, in name order.
std::vector<fs::path> FilesOf(const fs::path& path, std::FILE* report)
{
    std::error_code error;
    if (!fs::is_directory(path, error)) {
        if (!fs::is_regular_file(path, error)) {
            std::fprintf(report, "fuzz-replay: no file %s\n", path.c_str());
            std::exit(2);
        }
        return {path};
    }
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(path))
        if (entry.is_regular_file() && entry.path().filename().string().front() != '.')
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

int main(int argc, char** argv)
{
    std::FILE* report = fdopen(dup(fileno(stderr)), "w");
    const FuzzTarget* target = argc > 1 ? FindFuzzTarget(argv[1]) : nullptr;
    if (target == nullptr) {
        std::fprintf(report, "usage: fuzz-replay fuzz-load|fuzz-roundtrip|fuzz-face-index [--seeds] [--mutations N] "
                             "[PATH...]\n");
        return 2;
    }
    bool seeds = false;
    long mutations = 0;
    std::vector<fs::path> paths;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--seeds") == 0)
            seeds = true;
        else if (std::strcmp(argv[i], "--mutations") == 0 && i + 1 < argc)
            mutations = std::strtol(argv[++i], nullptr, 10);
        else
            paths.push_back(argv[i]);
    }
    std::vector<Seed> inputs;
    std::vector<Seed> example;
    for (const fs::path& path : paths) {
        const std::vector<fs::path> files = FilesOf(path, report);
        if (fs::is_directory(path))
            std::fprintf(report, "%s: %zu files\n", path.c_str(), files.size());
        for (const fs::path& file : files) {
            Seed input{file.string(), ReadAll(file)};
            if (example.empty() && file.extension() == ".kon" && file == path)
                example.push_back(input);
            inputs.push_back(std::move(input));
        }
    }
    if (seeds) {
        std::vector<Seed> generated = SeedsFor(target->name, example);
        std::fprintf(report, "%zu generated seeds\n", generated.size());
        inputs.insert(inputs.end(), generated.begin(), generated.end());
    }

    std::signal(SIGABRT, OnAbort);
    for (size_t i = 0; i < inputs.size(); ++i) {
        currentName = inputs[i].name.c_str();
        currentBytes = &inputs[i].bytes;
        currentMutation = -1;
        target->check(inputs[i].bytes.data(), inputs[i].bytes.size());
        std::mt19937 random(static_cast<unsigned>(i + 1));
        for (long m = 0; m < mutations; ++m) {
            std::vector<uint8_t> bytes = inputs[i].bytes;
            Mutate(bytes, random);
            currentBytes = &bytes;
            currentMutation = m;
            target->check(bytes.data(), bytes.size());
        }
    }
    std::fprintf(report, "%s: %zu inputs, %ld mutations of each, checked\n", target->name, inputs.size(), mutations);
    return 0;
}
