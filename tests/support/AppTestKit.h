#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include "support/FileSizeLimit.h"

namespace apptest {

// The settings file exactly as the installation supplies it.
inline QByteArray shippedSettings()
{
    QFile f(QStringLiteral(PROJECT_SOURCE_DIR "/resources/install/unins000.dll"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

inline bool writeFile(const QString& path, const QByteArray& content)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(content) == content.size();
}

inline QByteArray readFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

} // namespace apptest
