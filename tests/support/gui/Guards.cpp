/*
 * Each guard's constructor installs a lambda that captures this into a seam, and its destructor
 * installs an empty function so the seam works as normal again. Because the lambdas hold this, a
 * guard must outlive every call the seam makes while it is installed.
 */
#include "support/gui/Guards.h"

#include "gui/kit/HelpSeam.h"
#include "gui/kit/OpenURL.h"
#include "gui/kit/PreviewSeam.h"
#include "gui/kit/PrintSeam.h"

#include <QDebug>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTest>

NoticeRecorder::NoticeRecorder()
{
    notices::setForTesting([this](const notices::Notice& n) {
        m_seen.append(n);
        // Queued answers are used first, in the order given; after that a YesNo notice gets Yes
        // and any other notice gets Ok.
        if (!m_answers.isEmpty())
            return m_answers.dequeue();
        return n.buttons == notices::Buttons::YesNo ? notices::Answer::Yes : notices::Answer::Ok;
    });
}

NoticeRecorder::~NoticeRecorder()
{
    notices::setForTesting({});
    // A test that has already failed gets no further complaint, so leftover notices do not bury
    // its first failure.
    if (!m_seen.isEmpty() && !QTest::currentTestFailed()) {
        for (const auto& n : std::as_const(m_seen))
            qWarning() << "unexpected notice:" << n.text;
        QTest::qFail("a notice appeared that the test did not take", __FILE__, __LINE__);
    }
}

QList<notices::Notice> NoticeRecorder::take()
{
    // Leaves m_seen empty, so the destructor no longer counts the notices handed over.
    return std::exchange(m_seen, {});
}

QStringList NoticeRecorder::takeTexts()
{
    QStringList texts;
    for (const auto& n : take())
        texts.append(n.text);
    return texts;
}

bool NoticeRecorder::verifyNoneLeft()
{
    for (const auto& n : std::as_const(m_seen))
        qWarning() << "unexpected notice:" << n.text;
    const bool none = m_seen.isEmpty();
    // Cleared so that the destructor does not warn about the same notices a second time.
    m_seen.clear();
    return none;
}

ShellOpenRecorder::ShellOpenRecorder()
{
    TMisc::setForTesting([this](const QString& text) {
        // The text is recorded even when nothingOpens makes the call report failure.
        opened.append(text);
        return !nothingOpens;
    });
}

ShellOpenRecorder::~ShellOpenRecorder()
{
    TMisc::setForTesting({});
}

NextFileName::NextFileName()
{
    file_dialogs::setForTesting([this](const file_dialogs::Request& r) {
        requests.append(r);
        // With nothing queued the dialog gets an empty string, which counts as a cancel.
        return m_paths.isEmpty() ? QString() : m_paths.dequeue();
    });
}

NextFileName::~NextFileName()
{
    file_dialogs::setForTesting({});
}

QStringList NextFileName::titles() const
{
    QStringList t;
    for (const auto& r : requests)
        t.append(r.title);
    return t;
}

PrintToPdf::PrintToPdf(const QString& pdfPath) : m_path(pdfPath)
{
    print_seam::setForTesting([this](QPrinter& printer) {
        ++asked;
        // The dialog still counts in asked when it is cancelled.
        if (m_path.isEmpty())
            return false;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(m_path);
        return true;
    });
}

PrintToPdf::~PrintToPdf()
{
    print_seam::setForTesting({});
}

PreviewRecorder::PreviewRecorder(std::function<void(QPrintPreviewDialog&)> onPreview)
    : m_onPreview(std::move(onPreview))
{
    preview_seam::setForTesting([this](QPrintPreviewDialog& dialog) {
        ++shown;
        if (m_onPreview)
            m_onPreview(dialog);
    });
}

PreviewRecorder::~PreviewRecorder()
{
    preview_seam::setForTesting({});
}

void PreviewRecorder::renderToPdf(QPrintPreviewDialog& dialog, const QString& pdfPath)
{
    QPrinter* printer = dialog.printer();
    const auto format = printer->outputFormat();
    const QString name = printer->outputFileName();
    // Switches the dialog's own printer to PDF only for the time of paintRequested, so that the
    // program's paint slot draws its pages into pdfPath. The name and format are then put back, so
    // the dialog goes on with the printer as it was.
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(pdfPath);
    emit dialog.paintRequested(printer);
    printer->setOutputFileName(name);
    printer->setOutputFormat(format);
}

HelpRecorder::HelpRecorder()
{
    // Only records the request; no help window opens.
    help_seam::setForTesting([this](QWidget* opener, help::Topic topic) { requests.append({opener, topic}); });
}

HelpRecorder::~HelpRecorder()
{
    help_seam::setForTesting({});
}
