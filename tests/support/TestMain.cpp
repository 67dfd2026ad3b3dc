// Runs every test class registered in this test program. Arguments after the program
// name are handed to QtTest, except "-class Name", which runs only that class.
#include "support/TestRegistry.h"

#include "app/Formats.h"
#include "ui/Application.h"

#include <QStringList>
#include <QTest>

namespace testing_support {
std::vector<Registration>& registry()
{
    static std::vector<Registration> r;
    return r;
}
} // namespace testing_support

int main(int argc, char** argv)
{
    // Headless unless the caller chose a platform (for example to watch a test run).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Application app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    Formats::applyProcessFormats();

    QStringList args = app.arguments();
    QString only;
    if (const qsizetype i = args.indexOf(QStringLiteral("-class")); i >= 0 && i + 1 < args.size()) {
        only = args.at(i + 1);
        args.remove(i, 2);
    }

    int failed = 0;
    for (const auto& reg : testing_support::registry()) {
        if (!only.isEmpty() && only != QLatin1String(reg.name))
            continue;
        auto test = reg.make();
        failed += QTest::qExec(test.get(), args);
    }
    return failed == 0 ? 0 : 1;
}
