#include "Construction.h"

#include "Diagnostics.h"

CConstructionBase::~CConstructionBase()
{
    points.Release();
    faces.Release();  // each face releases its overflow list
    formats.Release();
}

CConstruction::~CConstruction()
{
    dashedLines.Release();
    lines.Release();
    dimensionLines.Release();
}

void CConstruction::Report() const
{
    lastDiagnostic = messageBuffer;
    ReportMessage();
}
