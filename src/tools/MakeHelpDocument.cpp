// Writes the help document "Guida.pdf" from the help topics; run by the build, so the
// document always says what the help window says. Usage: albumero_make_help <output.pdf>
#include "core/help/HelpDocument.h"

#include <QGuiApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output.pdf>\n", argv[0]);
        return 2;
    }
    // Fonts need a GUI application object, but nothing is shown: no display is used.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString output = QString::fromLocal8Bit(argv[1]);
    if (!help_document::write(output)) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
