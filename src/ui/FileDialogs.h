#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// Every file dialog of the program goes through here. An empty result means cancel.
namespace FileDialogs {

QString openFile(QWidget* parent, const QString& title, const QString& filter, const QString& folder = {});
QString saveFile(QWidget* parent, const QString& title, const QString& filter, const QString& defaultSuffix,
                 const QString& suggestedPath = {});

// Tests queue what the next dialogs "choose" (an empty text is a cancel); each queued
// answer is used once. With nothing queued the real dialog is shown.
void queueAnswerForTesting(const QString& path);
void clearAnswersForTesting();
// The titles of the dialogs answered from the queue, in order.
QStringList askedTitlesForTesting();

} // namespace FileDialogs
