#include "LoadRoundTrip.h"

#include <cstdio>
#include <cstdlib>

#include "BinaryInput.h"
#include "BinaryOutput.h"
#include "Construction.h"

void QuietDiagnostics()
{
    if (std::freopen("/dev/null", "r", stdin) == nullptr || std::freopen("/dev/null", "w", stdout) == nullptr)
        std::abort();
}

void CheckLoadRoundTrip(const uint8_t* data, size_t size)
{
    CConstruction first;
    BinaryInput input;
    input.OpenMemory(data, size, "fuzz.kon");
    first.LoadConstruction(input);
    if (!first.loaded)
        return;

    BinaryOutput saved;
    first.WriteConstruction(saved);

    CConstruction second;
    BinaryInput again;
    again.OpenMemory(saved.Bytes().data(), saved.Size(), "saved.kon");
    second.LoadConstruction(again);
    if (!second.loaded || !second.lastDiagnostic.empty())
        std::abort();

    BinaryOutput resaved;
    second.WriteConstruction(resaved);
    if (resaved.Bytes() != saved.Bytes())
        std::abort();
}
