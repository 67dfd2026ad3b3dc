/*
 * Builds one list box from controls owned by the page: a caption, a read-only text area and a row
 * of up to four buttons along the bottom of the given area. show fills the box; Copia, Salva,
 * Anteprima and Stampa then act on whatever text it holds. report bundles the title, the album's
 * archive name, the counts line and the text for preview and print. Status messages leave through
 * the status signal, which the constructor relays to the page.
 */
#include "gui/collection/ListBox.h"

#include "core/system/ProgramFolder.h"
#include "gui/collection/AlbumContents.h"
#include "gui/collection/ChosenFile.h"
#include "gui/collection/CollectionPage.h"
#include "gui/collection/CollectionStyle.h"
#include "gui/kit/FileDialogs.h"
#include "gui/kit/Notices.h"
#include "gui/kit/PreviewSeam.h"
#include "gui/kit/PrintSeam.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>

using collection_style::textFont;

// With no `copied` text the message names the title: for "Doppie" it reads `Lista "Doppie" copiata
// negli appunti.`
ListBox::ListBox(CollectionPage* page, const QString& name, const QString& title, const QRect& area, int commands,
                 const QString& copied)
    : QObject(page), m_page(page), m_title(title),
      m_copied(copied.isEmpty() ? QStringLiteral("Lista \"%1\" copiata negli appunti.").arg(title) : copied)
{
    m_caption = collection_style::caption(page, QStringLiteral("lbl") + name, {area.x(), area.y(), area.width(), 20},
                                          title);
    m_caption->setFont(textFont(13, true));
    m_text = new QPlainTextEdit(page);
    m_text->setObjectName(QStringLiteral("txt") + name);
    // The text starts 22 px below the caption's top and leaves 36 px for the 30 px button row; an
    // area 468 px high gives 410 px of text.
    m_text->setGeometry(area.x(), area.y() + 22, area.width(), area.height() - 22 - 36);
    m_text->setReadOnly(true);
    m_text->setFont(textFont(13));
    struct Row
    {
        Command which;
        const char* stem;
        const char* text;
        const char* hint;
        void (ListBox::*act)();
    };
    // The table's order fixes the buttons' left-to-right order, and rows whose bit is absent from
    // `commands` are skipped without leaving a gap.
    static const Row all[] = {
        {Copy, "btnCopia", "Copia", "Copia la lista negli appunti, da incollare in un messaggio.", &ListBox::copy},
        {Save, "btnSalva", "Salva", "Salva la lista in un file di testo.", &ListBox::save},
        {Preview, "btnAnteprima", "Anteprima", "Mostra la lista come sar\u00e0 stampata.", &ListBox::preview},
        {Print, "btnStampa", "Stampa", "Stampa la lista su fogli A4.", &ListBox::print},
    };
    int x = area.x();
    for (const Row& c : all) {
        if (!(commands & c.which))
            continue;
        QPushButton* button = page->button(QLatin1String(c.stem) + name, {x, area.y() + area.height() - 30, 104, 30},
                                           QString::fromUtf8(c.text), QString::fromUtf8(c.hint));
        connect(button, &QPushButton::clicked, this, c.act);
        // Buttons are 104 px wide with 6 px between them; from x 8 with all four commands they sit
        // at 8, 118, 228 and 338.
        x += 110;
    }
    connect(this, &ListBox::status, page, &CollectionPage::status);
}

void ListBox::show(const QString& caption, const QString& counts, const QString& text)
{
    m_caption->setText(caption);
    m_counts = counts;
    m_text->setPlainText(text);
}

void ListBox::copy()
{
    QApplication::clipboard()->setText(m_text->toPlainText());
    emit status(m_copied);
}

list_report::Content ListBox::report() const
{
    return {m_title, m_page->album().archiveName, m_counts, m_text->toPlainText()};
}

void ListBox::save()
{
    const AlbumContents& album = m_page->album();
    // The suggested name joins the archive name and the lowercased title, e.g. "<archive> -
    // doppie.txt", in the program's folder.
    const QString suggested =
        program_folder::file(QStringLiteral("%1 - %2.txt").arg(album.archiveName, m_title.toLower()));
    const QString path =
        file_dialogs::saveFile(m_page->window(), QStringLiteral("Salva la lista"),
                               QStringLiteral("File di testo (*.txt)"), QStringLiteral("txt"), suggested);
    // An empty path means the dialog was cancelled, so nothing is written.
    if (path.isEmpty())
        return;
    // The file holds a heading with title and archive name, the counts line, a blank line, then
    // the list.
    const QString text =
        QStringLiteral("%1 - %2\n%3\n\n%4\n").arg(m_title, album.archiveName, m_counts, m_text->toPlainText());
    chosen_file::write(m_page->window(), path, text.toUtf8(), album.archivePath,
                       QStringLiteral("La lista non \u00e8 stata salvata: il file non pu\u00f2 essere scritto."));
}

void ListBox::preview()
{
    const list_report::Content content = report();
    // The content is captured by value, so every render of the preview prints the snapshot taken
    // when the preview opened.
    preview_seam::show(m_page->window(), list_report::pageLayout(),
                       [content](QPrinter* printer) { list_report::print(*printer, content); });
}

void ListBox::print()
{
    const std::unique_ptr<QPrinter> printer = print_seam::askPrinter(m_page->window(), list_report::pageLayout());
    if (!printer)
        return;
    // An error notice appears only when printing itself reports failure; a cancelled printer
    // dialog returns earlier in silence.
    if (!list_report::print(*printer, report()))
        notices::errorReport(m_page->window(), chosen_file::printFailed());
}
