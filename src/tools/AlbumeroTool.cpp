// albumero-tool: the command-line companion, on the core alone (no window library).
#include "core/system/FileSafety.h"
#include "tools/Tool.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>
#include <cstdio>

int main(int argc, char** argv)
{
    file_safety::ignoreFileSizeSignal(); // a file-size limit fails the write, reported as a full disk
    QCoreApplication app(argc, argv);
    QFile standardOutput;
    QFile standardError;
    standardOutput.open(stdout, QIODevice::WriteOnly);
    standardError.open(stderr, QIODevice::WriteOnly);
    QTextStream out(&standardOutput);
    QTextStream err(&standardError);
    out.setEncoding(QStringConverter::Utf8);
    err.setEncoding(QStringConverter::Utf8);
    const int status = tool::run(app.arguments(), out, err);
    out.flush();
    err.flush();
    return status;
}
