#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QStringList>

namespace tool {

// The reason QCommandLineParser refused the arguments, in Italian.
QString parseFailure(const QCommandLineParser& parser, const QStringList& arguments,
                     const QList<QCommandLineOption>& options);

} // namespace tool
