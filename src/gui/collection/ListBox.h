#pragma once

#include "core/print/ListReport.h"

#include <QObject>
#include <QRect>
#include <QString>

class CollectionPage;
class QLabel;
class QPlainTextEdit;

// One compact list of the collection window's pages with its title, count and commands: Copia,
// and optionally Salva, Anteprima and Stampa; the commands act on what the box holds. Its
// controls are the page's own (caption "lbl<name>", text "txt<name>", buttons "btnCopia<name>"
// and so on), so that each follows the window's growth by its own share.
class ListBox : public QObject
{
    Q_OBJECT
public:
    enum Command
    {
        Copy = 1,
        Save = 2,
        Preview = 4,
        Print = 8
    };

    // `name` ends the controls' names ("Mancolista"); `title` is printed as the report's title;
    // `area` holds the caption, the text and the row of buttons; `commands` ORs Command values;
    // `copied` is the status line's text after Copia, by default one that names the title.
    ListBox(CollectionPage* page, const QString& name, const QString& title, const QRect& area, int commands,
            const QString& copied = {});

    // The caption over the box, the report's line of counts and the list.
    void show(const QString& caption, const QString& counts, const QString& text);

    void copy();
    void save();
    void preview();
    void print();

signals:
    void status(const QString& text);

private:
    list_report::Content report() const;

    CollectionPage* m_page;
    QString m_title;
    QString m_copied;
    QLabel* m_caption = nullptr;
    QPlainTextEdit* m_text = nullptr;
    QString m_counts;
};
