#pragma once

// Shared by the fuzz targets: a program folder of their own and a stop that libFuzzer
// reports as a finding when a property of the code under test does not hold.
#include "core/system/ProgramFolder.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace fuzzing {

// A temporary program folder, made once per fuzz process.
inline const QTemporaryDir& programFolder()
{
    static QTemporaryDir dir;
    static const bool pointed = (program_folder::setForTesting(dir.path()), true);
    (void)pointed;
    return dir;
}

inline QString fileInFolder(const char* name)
{
    return programFolder().filePath(QString::fromLatin1(name));
}

inline bool writeFile(const QString& path, const uint8_t* data, size_t size)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           f.write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size);
}

// Fuzz input as UTF-16 text: pairs of bytes are code units, so every code unit (lone
// surrogates included) can reach the code under test.
inline QString utf16(const uint8_t* data, size_t size)
{
    return QString(reinterpret_cast<const QChar*>(data), qsizetype(size / 2));
}

[[noreturn]] inline void broken(const char* property)
{
    std::fprintf(stderr, "property broken: %s\n", property);
    std::abort();
}

inline void require(bool holds, const char* property)
{
    if (!holds)
        broken(property);
}

} // namespace fuzzing
