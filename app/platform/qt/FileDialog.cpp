#include "FileDialog.h"
#include "FileFilter.h"

#include <QFileDialog>
#include <QFileInfo>

#include "Dialog.h"
#include "QtString.h"

QStringList NameFilters(const CString& filter)
{
    const QStringList parts = ToQString(filter).split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty())
            break;
        QStringList patterns = parts[i + 1].split(u';', Qt::SkipEmptyParts);
        for (QString& pattern : patterns) {
            pattern = pattern.trimmed();
            if (pattern == u"*.*")
                pattern = QStringLiteral("*");
        }
        filters.append(parts[i] + QStringLiteral(" (") + patterns.join(u' ') + u')');
    }
    return filters;
}

int CFileDialog::DoModal()
{
    QFileDialog dialog(parent_ != nullptr ? parent_->m_hWnd : nullptr);
    dialog.setAcceptMode(openFileDialog_ ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    // Without flags the dialog takes any name, also one of a file that does
    // not exist yet.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(ToQString(defaultExtension_));
    const QStringList filters = NameFilters(filter_);
    if (!filters.isEmpty())
        dialog.setNameFilters(filters);
    if (!fileName_.IsEmpty()) {
        const QFileInfo start(ToQString(fileName_));
        dialog.setDirectory(start.absolutePath());
        dialog.selectFile(start.fileName());
    }

    pathName_.Empty();
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return IDCANCEL;
    // Qt adds the default suffix to every name without a point, also to a
    // file chosen that exists without one; that file is taken as it is.
    QString chosen = dialog.selectedFiles().constFirst();
    const QString suffix = u'.' + ToQString(defaultExtension_);
    if (!defaultExtension_.IsEmpty() && chosen.endsWith(suffix) && !QFileInfo::exists(chosen)) {
        const QFileInfo without(chosen.chopped(suffix.size()));
        if (without.isFile() && !without.fileName().contains(u'.'))
            chosen = without.filePath();
    }
    pathName_ = FromQString(chosen);
    return IDOK;
}
