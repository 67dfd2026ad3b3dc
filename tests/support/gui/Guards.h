#pragma once

// Guards that take a seam over for as long as they live and give it back when they go, so
// no test leaves a seam answered for the next one.

#include "core/help/HelpTopics.h"
#include "gui/kit/FileDialogs.h"
#include "gui/kit/Notices.h"

#include <QApplication>
#include <QList>
#include <QPointer>
#include <QQueue>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

class QPrintPreviewDialog;

// Answers every notice in place of the person and records it. Queue answers with
// answerNext(); a notice with no queued answer gets OK (or Yes). take() hands the recorded
// notices to the test and forgets them. A notice the test did not take fails the test when
// the recorder goes.
class NoticeRecorder
{
public:
    NoticeRecorder();
    ~NoticeRecorder();
    NoticeRecorder(const NoticeRecorder&) = delete;
    NoticeRecorder& operator=(const NoticeRecorder&) = delete;
    void answerNext(notices::Answer answer) { m_answers.enqueue(answer); }
    QList<notices::Notice> take();
    QStringList takeTexts();
    bool verifyNoneLeft(); // use as QVERIFY(recorder.verifyNoneLeft())

private:
    QList<notices::Notice> m_seen;
    QQueue<notices::Answer> m_answers;
};

// Records what the program hands to the shell-open operation instead of opening it.
class ShellOpenRecorder
{
public:
    ShellOpenRecorder();
    ~ShellOpenRecorder();
    ShellOpenRecorder(const ShellOpenRecorder&) = delete;
    ShellOpenRecorder& operator=(const ShellOpenRecorder&) = delete;
    QStringList opened;
    bool nothingOpens = false; // the desktop has no program for what is handed over
};

// Chooses in place of the person in the next file dialogs: each queued path is used once
// (an empty one is a cancel); a dialog with nothing queued is cancelled. Every request is kept.
class NextFileName
{
public:
    NextFileName();
    explicit NextFileName(const QString& path) : NextFileName() { queue(path); }
    ~NextFileName();
    NextFileName(const NextFileName&) = delete;
    NextFileName& operator=(const NextFileName&) = delete;
    void queue(const QString& path) { m_paths.enqueue(path); }
    QList<file_dialogs::Request> requests;
    QStringList titles() const;

private:
    QQueue<QString> m_paths;
};

// Answers the print dialog: the printer writes PDF into `pdfPath`; with an empty path the
// dialog is cancelled. `asked` counts the dialogs.
class PrintToPdf
{
public:
    explicit PrintToPdf(const QString& pdfPath = {});
    ~PrintToPdf();
    PrintToPdf(const PrintToPdf&) = delete;
    PrintToPdf& operator=(const PrintToPdf&) = delete;
    void setPath(const QString& pdfPath) { m_path = pdfPath; }
    int asked = 0;

private:
    QString m_path;
};

// Takes the print preview in place of the person: `onPreview` gets the dialog the program
// set up; renderToPdf() draws the pages it would show into a PDF file.
class PreviewRecorder
{
public:
    explicit PreviewRecorder(std::function<void(QPrintPreviewDialog&)> onPreview = {});
    ~PreviewRecorder();
    PreviewRecorder(const PreviewRecorder&) = delete;
    PreviewRecorder& operator=(const PreviewRecorder&) = delete;
    static void renderToPdf(QPrintPreviewDialog& dialog, const QString& pdfPath);
    int shown = 0;

private:
    std::function<void(QPrintPreviewDialog&)> m_onPreview;
};

// Records the help topics opened, with the window that opened each.
class HelpRecorder
{
public:
    HelpRecorder();
    ~HelpRecorder();
    HelpRecorder(const HelpRecorder&) = delete;
    HelpRecorder& operator=(const HelpRecorder&) = delete;
    struct Request
    {
        QWidget* opener;
        help::Topic topic;
    };
    QList<Request> requests;
};

// Acts on the modal window of type T once the code under test has opened it (with exec()),
// from the event loop that exec() runs. Call before the action that opens the window.
template <typename T> void onModal(std::function<void(T*)> act)
{
    // The pending timer holds the attempt; the attempt knows itself only weakly, so it goes
    // with the last timer instead of keeping itself alive.
    auto attempt = std::make_shared<std::function<void(int)>>();
    *attempt = [act, self = std::weak_ptr(attempt)](int tries) {
        if (auto* modal = qobject_cast<T*>(QApplication::activeModalWidget())) {
            act(modal);
            return;
        }
        if (const auto again = self.lock(); again && tries > 0)
            QTimer::singleShot(10, [again, tries] { (*again)(tries - 1); });
    };
    QTimer::singleShot(0, [attempt] { (*attempt)(500); });
}
