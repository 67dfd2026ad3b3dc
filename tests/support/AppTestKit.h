#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include "support/FileSizeLimit.h"
#include "support/TestKit.h"

namespace app_test {

using fixtures::readFile;
using fixtures::writeFile;

// The settings file exactly as the installation supplies it.
inline QByteArray shippedSettings()
{
    QFile f(QStringLiteral(PROJECT_SOURCE_DIR "/resources/install/unins000.dll"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

} // namespace app_test
