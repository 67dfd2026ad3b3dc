#pragma once

#include <QString>
#include <functional>

class QWidget;

// Every file dialog of the program goes through here. An empty result means cancel.
namespace file_dialogs {

QString openFile(QWidget* parent, const QString& title, const QString& filter, const QString& folder = {});
QString saveFile(QWidget* parent, const QString& title, const QString& filter, const QString& defaultSuffix,
                 const QString& suggestedPath = {});

// What a dialog was asked to show, as a test sees it.
struct Request
{
    bool save = false;
    QString title;
    QString filter;
    QString defaultSuffix; // save dialogs only
    QString suggested;     // the folder of an open dialog, the suggested path of a save dialog
};

// Tests answer in place of the person: the responder returns the chosen path, or an empty
// text for a cancel. An empty function goes back to the real dialogs.
using Responder = std::function<QString(const Request&)>;
void setForTesting(Responder responder);

} // namespace file_dialogs
