/*
 * Swaps the global command line for the length of a test, builds a sample input, and works out
 * through the core alone the bytes a job should leave behind.
 */
#include "DialogFixtures.h"

#include "BinaryOutput.h"
#include "Construction.h"
#include "MapTextureCoordinates.h"
#include "TexturePlan.h"
#include "TestFiles.h"
#include "WinApp.h"

// The globals end up pointing into argv_, whose pointers lead into storage_, so neither vector may
// change after this.
ScopedCommandLine::ScopedCommandLine(const std::vector<std::string>& arguments)
    : storage_(arguments), oldArgc_(afxArgc), oldArgv_(afxArgv)
{
    for (std::string& argument : storage_)
        argv_.push_back(argument.data());
    // Closes the list as argv does; afxArgc does not count it.
    argv_.push_back(nullptr);
    afxArgc = static_cast<int>(storage_.size());
    afxArgv = argv_.data();
}

ScopedCommandLine::~ScopedCommandLine()
{
    afxArgc = oldArgc_;
    afxArgv = oldArgv_;
}

Bytes ExpectedAfterJob(const Bytes& input, const ReferencePoints& points)
{
    TempDir dir;
    const std::string path = dir.File("expected.kon");
    WriteFileBytes(path, input);
    CConstruction construction;
    CapturedDiagnostics quiet;
    construction.LoadConstruction(path.c_str(), quiet);
    // Input that does not load gives empty bytes, so callers should rule that out before
    // comparing.
    if (!construction.loaded)
        return {};
    MapTextureCoordinates(construction, PlanTexture(points));
    BinaryOutput output;
    construction.WriteConstruction(output);
    return output.Bytes();
}

Bytes SampleConstruction()
{
    KonFile file;
    for (int n = 1; n <= 5; ++n)
        file.points.push_back(SamplePoint(n));
    file.index = CanonicalIndex({{0, 1, 2}, {1, 2, 3, 4}});
    file.formats = {SampleFormat(1), SampleFormat(2)};
    file.dashedLines = {SampleLine(1)};
    file.lines = {SampleLine(2), SampleLine(3)};
    file.dimensionLines = {SampleLine(4)};
    return file.Build();
}
