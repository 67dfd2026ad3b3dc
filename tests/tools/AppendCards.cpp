// A second program that saves cards, so that a test can have two processes write one
// archive at the same moment, as two workstations sharing a program folder do.
//
//     tool_append_cards <archive> <first card> <number of cards>
//
// Prints "ready" and waits for a line on its standard input, so that the test can start
// every writer together; then saves the cards fixtures::card(first) onwards one by one, each
// as a save does (open for writing, append, close), and prints the position each one got.
// Exits with 1 at the first failure. The disk's sync is left out, so that the saves follow
// each other as fast as the processor allows: the most chances for two saves to meet.
#include "core/system/FileSafety.h"
#include "core/archive/CardArchive.h"
#include "support/TestKit.h"

#include <QThread>
#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <archive> <first card> <number of cards>\n", argv[0]);
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    const int first = std::atoi(argv[2]);
    const int count = std::atoi(argv[3]);

    file_safety::setSyncForTesting(false);
    std::printf("ready\n");
    std::fflush(stdout);
    std::string go;
    std::getline(std::cin, go);

    for (int n = first; n < first + count; ++n) {
        try {
            CardArchive archive(path, CardArchive::Mode::ForWriting);
            const int position = archive.append(fixtures::card(n));
            archive.close();
            std::printf("%d %d\n", n, position);
            QThread::usleep(300); // a moment between two saves, as between two clicks
        } catch (const ArchiveError& e) {
            std::fprintf(stderr, "card %d: %s\n", n, e.what());
            return 1;
        }
    }
    std::fflush(stdout);
    return 0;
}
