#pragma once

#include "core/help/HelpTopics.h"
#include "gui/kit/WindowKit.h"

class LinkLabel;
class QPlainTextEdit;

// The help window: one topic's title and text, a link to the full help document in the
// program folder and a button that closes it. A new one is made for every request.
class TfrmGuida : public kit::FormDialog
{
    Q_OBJECT
public:
    explicit TfrmGuida(QWidget* parent = nullptr);

    // Puts the topic's title into lblTitolo and its joined paragraphs into txtGuida.
    void showTopic(help::Topic topic);

    // Makes this window the one every help request opens (see HelpSeam).
    static void installAsHelpWindow();

    // What the link hands to the shell: the help document's full path in double quotes.
    static QString documentTarget();

private:
    void lnkWebClick();
    void btnChiudiClick();

    QLabel* m_lblTitolo = nullptr;
    QPlainTextEdit* m_txtGuida = nullptr;
    LinkLabel* m_lnkWeb = nullptr;
};
