#include "DialogTemplate.h"

#include <QFont>
#include <QFontMetrics>
#include <QString>

int MulDiv(int a, int b, int c)
{
    const long long product = static_cast<long long>(a) * b;
    const long long half = c / 2;
    const long long q = product >= 0 ? (product + half) / c : -((-product + half) / c);
    return static_cast<int>(q);
}

DialogUnits DialogUnits::FromFont(const QFont& font, const QPaintDevice* device)
{
    const QFontMetrics metrics = device != nullptr ? QFontMetrics(font, device) : QFontMetrics(font);
    const int width = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return DialogUnits(MulDiv(width, 1, 52), metrics.height());
}

int DialogUnits::MapX(int units) const
{
    return MulDiv(units, baseX_, 4);
}

int DialogUnits::MapY(int units) const
{
    return MulDiv(units, baseY_, 8);
}

QRect DialogUnits::Map(int x, int y, int cx, int cy) const
{
    return QRect(MapX(x), MapY(y), MapX(cx), MapY(cy));
}
