#pragma once

#include "archive/CardRecord.h"
#include "ui/Notices.h"

#include <QList>
#include <QQueue>
#include <QTemporaryDir>

// A throw-away program folder for one test: the program writes its archives, photos and
// settings here. Restores the real folder when it goes.
class TestProgramFolder
{
public:
    TestProgramFolder();
    ~TestProgramFolder();
    QString path() const; // with a trailing separator
    QString file(const QString& name) const { return path() + name; }

private:
    QTemporaryDir m_dir;
};

// Answers every notice in place of the person and records it. Queue answers with
// answerNext(); a notice with no queued answer gets OK (or Yes). take() hands the
// recorded notices to the test and forgets them; a test should take every notice it
// caused, and verifyNoneLeft() fails on any it did not expect.
class NoticeRecorder
{
public:
    NoticeRecorder();
    ~NoticeRecorder();
    void answerNext(Notices::Answer answer) { m_answers.enqueue(answer); }
    QList<Notices::Notice> take();
    QStringList takeTexts();
    bool verifyNoneLeft(); // use as QVERIFY(recorder.verifyNoneLeft())

private:
    QList<Notices::Notice> m_seen;
    QQueue<Notices::Answer> m_answers;
};

namespace fixtures {
// A card whose required fields are filled: "Giocatore <n>", team, country, year, code.
card::CardRecord card(int n);
} // namespace fixtures
