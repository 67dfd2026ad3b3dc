/*
 * Routes every open and save dialog through one place so tests can answer them. While the queue
 * holds paths, each call takes the next one and records its title instead of showing a dialog. The
 * queue and the title list are function-local statics, shared by all calls until
 * clearAnswersForTesting empties both.
 */
#include "ui/FileDialogs.h"

#include <QFileDialog>
#include <QQueue>

namespace FileDialogs {

namespace {
QQueue<QString>& queued()
{
    static QQueue<QString> q;
    return q;
}
QStringList& titles()
{
    static QStringList t;
    return t;
}

bool takeQueued(const QString& title, QString& path)
{
    if (queued().isEmpty())
        return false;
    // Titles are recorded only for calls the queue answered, so askedTitlesForTesting lists just
    // those dialogs.
    titles().append(title);
    path = queued().dequeue();
    return true;
}
} // namespace

QString openFile(QWidget* parent, const QString& title, const QString& filter, const QString& folder)
{
    QString path;
    if (takeQueued(title, path))
        return path;
    return QFileDialog::getOpenFileName(parent, title, folder, filter);
}

QString saveFile(QWidget* parent, const QString& title, const QString& filter, const QString& defaultSuffix,
                 const QString& suggestedPath)
{
    QString path;
    if (takeQueued(title, path))
        return path;
    QFileDialog dialog(parent, title, suggestedPath, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(defaultSuffix);
    // A rejected dialog, or one with no selection, returns an empty path, which callers read as a
    // cancel.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

void queueAnswerForTesting(const QString& path)
{
    queued().enqueue(path);
}

void clearAnswersForTesting()
{
    queued().clear();
    titles().clear();
}

QStringList askedTitlesForTesting()
{
    return titles();
}

} // namespace FileDialogs
