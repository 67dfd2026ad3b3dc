#include "gui/kit/Application.h"

#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::installItalianTranslations()
{
    // Qt's own folder first; a program installed with its Qt libraries beside it keeps them
    // in "translations" next to the executable.
    const QStringList folders = {QLibraryInfo::path(QLibraryInfo::TranslationsPath),
                                 QDir(applicationDirPath()).filePath(QStringLiteral("translations"))};
    auto* translator = new QTranslator(qApp);
    for (const QString& folder : folders) {
        if (translator->load(QStringLiteral("qtbase_it"), folder))
            return installTranslator(translator);
    }
    delete translator;
    return false;
}
