#include <string>

#include "BinaryOutput.h"
#include "Construction.h"
#include "DocumentChecks.h"
#include "FuzzChecks.h"
#include "KeptDiagnostics.h"

void CheckLoadRoundTrip(const uint8_t* data, size_t size)
{
    CConstruction first;
    KeptDiagnostics firstDiagnostics;
    LoadFromMemory(first, firstDiagnostics, data, size, "fuzz.kon");
    if (!first.loaded)
        return;

    BinaryOutput saved;
    first.WriteConstruction(saved);

    CConstruction second;
    KeptDiagnostics secondDiagnostics;
    LoadFromMemory(second, secondDiagnostics, saved.Data(), saved.Size(), "saved.kon");
    if (!second.loaded || !secondDiagnostics.LastMessage().empty())
        FuzzFault("the saved file does not load cleanly");

    // Every record comes back bit for bit; the faces only change their order
    // where the file held a face outside the section of its size.
    std::string difference = RecordDifference(first, second);
    if (difference.empty())
        difference = FaceDifferenceAfterEncoding(first, second);
    if (!difference.empty())
        FuzzFault(("the saved file holds other values: " + difference).c_str());

    BinaryOutput resaved;
    second.WriteConstruction(resaved);
    if (resaved.Bytes() != saved.Bytes())
        FuzzFault("saving the saved file gives other bytes");
}
