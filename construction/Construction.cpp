#include "Construction.h"

CConstructionBase::~CConstructionBase()
{
    points.Release();
    faces.Release();  // each face releases its overflow list
    formats.Release();
}

// Every list released before the room some of them are in.
CConstruction::~CConstruction()
{
    points.Release();
    faces.Release();
    formats.Release();
    dashedLines.Release();
    lines.Release();
    dimensionLines.Release();
}
