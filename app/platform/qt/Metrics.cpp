/*
 * Supplies rounded integer scaling and the large icon size, read from the application's style.
 */
#include <QApplication>
#include <QStyle>

#include "AfxBackend.h"

int MulDiv(int a, int b, int c)
{
    const long long product = static_cast<long long>(a) * b;
    const long long half = c / 2;
    // Halves round away from zero: 5 * 1 / 2 gives 3, -5 * 1 / 2 gives -3.
    const long long q = product >= 0 ? (product + half) / c : -((-product + half) / c);
    return static_cast<int>(q);
}

int GetSystemMetrics(int index)
{
    if (index == SM_CXICON || index == SM_CYICON)
        return QApplication::style()->pixelMetric(QStyle::PM_LargeIconSize);
    return 0;
}
