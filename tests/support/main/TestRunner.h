#pragma once

// Runs every test class registered in this test program. Arguments after the program
// name are handed to QtTest, except "-class Name", which runs only that class.
#include "support/TestRegistry.h"

#include "core/values/ProcessFormats.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTest>

namespace testing_support {

inline int runRegisteredTests(QCoreApplication& app)
{
    process_formats::applyProcessFormats();
    QStringList args = app.arguments();
    QString only;
    if (const qsizetype i = args.indexOf(QStringLiteral("-class")); i >= 0 && i + 1 < args.size()) {
        only = args.at(i + 1);
        args.remove(i, 2);
    }

    int failed = 0;
    for (const auto& reg : registry()) {
        if (!only.isEmpty() && only != QLatin1String(reg.name))
            continue;
        auto test = reg.make();
        failed += QTest::qExec(test.get(), args);
    }
    return failed == 0 ? 0 : 1;
}

// Headless unless the caller chose a platform (for example to watch a test run).
inline void useOffscreenByDefault()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

} // namespace testing_support
