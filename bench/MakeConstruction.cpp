// Writes a legal construction of a chosen size, through the project's own
// saver, for the benchmarks and the whole-process comparison.
//
//   sorbelt-make-construction [--points N] [--index-records R]
//                             [--long-polygon V] OUTPUT.kon
//
// N points (1 to 32767, default 32767), N formats and N records of each line
// kind; a face index section of R records (default N) with faces of every
// kind, among them one polygon of V vertices (default three fifths of the
// section, 0 for none).

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Construction.h"
#include "ConstructionGenerator.h"

namespace {

int Usage()
{
    std::fprintf(stderr,
                 "usage: sorbelt-make-construction [--points N] [--index-records R] "
                 "[--long-polygon V] OUTPUT.kon\n");
    return 2;
}

// A whole decimal number in int range, or 0 when the text is not one.
int ParseCount(const char* text, int& out)
{
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < -1 || value > 1000000)
        return 0;
    out = static_cast<int>(value);
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    GeneratedSize size;
    const char* output = nullptr;
    for (int i = 1; i < argc; ++i) {
        int* target = nullptr;
        if (std::strcmp(argv[i], "--points") == 0)
            target = &size.points;
        else if (std::strcmp(argv[i], "--index-records") == 0)
            target = &size.indexRecords;
        else if (std::strcmp(argv[i], "--long-polygon") == 0)
            target = &size.longPolygon;
        else if (argv[i][0] == '-' || output != nullptr)
            return Usage();
        else
            output = argv[i];
        if (target != nullptr && (++i == argc || !ParseCount(argv[i], *target)))
            return Usage();
    }
    if (output == nullptr)
        return Usage();

    const char* why = nullptr;
    if (!ResolveGeneratedSize(size, why)) {
        std::fprintf(stderr, "sorbelt-make-construction: %s\n", why);
        return 2;
    }
    CConstruction c;
    GenerateConstruction(c, size);
    if (!c.SaveConstruction(output))
        return 1;
    std::printf("%s: %d points, %d face index records, long polygon of %d vertices\n", output, size.points,
                size.indexRecords, size.longPolygon);
    return 0;
}
