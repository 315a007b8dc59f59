/*
 * Turns dialog units into pixels by the font's base units.
 */
#include "DialogTemplate.h"

int DialogUnits::MapX(int units) const
{
    return MulDiv(units, baseX_, 4);
}

int DialogUnits::MapY(int units) const
{
    return MulDiv(units, baseY_, 8);
}

CRect DialogUnits::Map(int x, int y, int cx, int cy) const
{
    const int left = MapX(x);
    const int top = MapY(y);
    // The size is mapped apart from the position, so equal widths stay equal.
    return CRect{left, top, left + MapX(cx), top + MapY(cy)};
}
