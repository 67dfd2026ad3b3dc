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
    Notices::setForTesting([this](const Notices::Notice& n) {
        m_seen.append(n);
        if (!m_answers.isEmpty())
            return m_answers.dequeue();
        return n.buttons == Notices::Buttons::YesNo ? Notices::Answer::Yes : Notices::Answer::Ok;
    });
}

NoticeRecorder::~NoticeRecorder()
{
    Notices::setForTesting({});
    if (!m_seen.isEmpty() && !QTest::currentTestFailed()) {
        for (const auto& n : std::as_const(m_seen))
            qWarning() << "unexpected notice:" << n.text;
        QTest::qFail("a notice appeared that the test did not take", __FILE__, __LINE__);
    }
}

QList<Notices::Notice> NoticeRecorder::take()
{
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
    m_seen.clear();
    return none;
}

ShellOpenRecorder::ShellOpenRecorder()
{
    TMisc::setForTesting([this](const QString& text) {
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
    FileDialogs::setForTesting([this](const FileDialogs::Request& r) {
        requests.append(r);
        return m_paths.isEmpty() ? QString() : m_paths.dequeue();
    });
}

NextFileName::~NextFileName()
{
    FileDialogs::setForTesting({});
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
    PrintSeam::setForTesting([this](QPrinter& printer) {
        ++asked;
        if (m_path.isEmpty())
            return false;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(m_path);
        return true;
    });
}

PrintToPdf::~PrintToPdf()
{
    PrintSeam::setForTesting({});
}

PreviewRecorder::PreviewRecorder(std::function<void(QPrintPreviewDialog&)> onPreview)
    : m_onPreview(std::move(onPreview))
{
    PreviewSeam::setForTesting([this](QPrintPreviewDialog& dialog) {
        ++shown;
        if (m_onPreview)
            m_onPreview(dialog);
    });
}

PreviewRecorder::~PreviewRecorder()
{
    PreviewSeam::setForTesting({});
}

void PreviewRecorder::renderToPdf(QPrintPreviewDialog& dialog, const QString& pdfPath)
{
    QPrinter* printer = dialog.printer();
    const auto format = printer->outputFormat();
    const QString name = printer->outputFileName();
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(pdfPath);
    emit dialog.paintRequested(printer);
    printer->setOutputFileName(name);
    printer->setOutputFormat(format);
}

HelpRecorder::HelpRecorder()
{
    HelpSeam::setForTesting([this](QWidget* opener, help::Topic topic) { requests.append({opener, topic}); });
}

HelpRecorder::~HelpRecorder()
{
    HelpSeam::setForTesting({});
}
