/*
 * Fills constructions with sample records and runs saves with their diagnostics captured, so that
 * tests can compare result, text and last message.
 */
#include "SaveHelpers.h"

#include <algorithm>

#include "CapturedDiagnostics.h"
#include "KonBuilder.h"
#include "LoadHelpers.h"

void FillSample(CConstruction& doc, int points)
{
    std::vector<CObPunkt> list;
    for (int n = 0; n < points; ++n)
        list.push_back(SamplePoint(n));
    SetList(doc.points, list);
    // The second face names points 0 to 5 whatever the number of points; doc.lines is left as it
    // was.
    SetFaces(doc, {{0}, {0, 1, 2, 3, 4, 5}});
    SetList(doc.formats, {SampleFormat(1)});
    SetList(doc.dashedLines, {SampleLine(1), SampleLine(2)});
    SetList(doc.dimensionLines, {SampleLine(3)});
}

std::string Save(const CConstruction& doc, const std::string& path, int& result, std::string* lastMessage)
{
    CapturedDiagnostics captured;
    result = doc.SaveConstruction(path.c_str(), captured);
    if (lastMessage != nullptr)
        *lastMessage = captured.LastMessage();
    return captured.Text();
}
