#pragma once

#include <QString>

#include "AfxString.h"

/// The framework's UTF-8 text as Qt's, and back.
inline QString ToQString(const CString& text)
{
    return QString::fromStdString(text.Utf8());
}

inline CString FromQString(const QString& text)
{
    return CString(text.toStdString());
}
