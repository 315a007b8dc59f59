#include "Construction.h"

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
