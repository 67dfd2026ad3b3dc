#pragma once

#include "gui/collection/AlbumContents.h"
#include "gui/kit/WindowKit.h"

class AlbumPage;
class CardSheet;
class HintFilter;
class ListsPage;
class QPushButton;
class QTabWidget;
class StatisticsPage;
class SwapsPage;

// The collection window: how complete the open album is and what to swap, on four pages.
// "Album": the grid of every position of the album's numbering, coloured as missing, held or
// double, with the numbering line and the field that counts; "Mancolista e doppie": the two
// compact lists to copy, save and print; "Scambi": a friend's pasted lists matched with the
// album's; "Statistiche": counts and values by team, year and nationality, the most valuable
// cards and two charts. The window keeps the frame (toolbar, tabs, status line), reads the album
// once when it opens (and again when the counting field changes or a page changed the album)
// and tells each page to show what it read; a card reaches the editor's sheet through the
// card-sheet interface.
class TfrmCollezione : public kit::FormDialog
{
    Q_OBJECT
public:
    TfrmCollezione(CardSheet& sheet, QWidget* parent = nullptr);
    ~TfrmCollezione() override;

    // Toolbar handlers, public so the editor's tests can drive them.
    void cmdImportaClick();
    void cmdAnnullaOperazioneClick(); // "Annulla l'ultima operazione"
    void cmdCopieClick();             // the copies window
    void cmdGuidaClick();
    void cmdEsciClick();

    const collection::Numbering& numbering() const { return m_album.numbering; }
    const collection::Completion& completion() const { return m_album.completion; }

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildPages();
    void buildUndoButtons();
    void connectPages();
    void setStatus(const QString& text);

    // Reading and showing.
    void loadAlbum();
    bool scan(card::Field field);
    bool showNumbering(const QString& line);
    void showCompletion();
    // A page wrote the album: read it again, and offer to take the change back.
    void albumWritten();
    void showUndo();

    // What the pages ask for.
    void applyNumbering(const QString& line);
    void countBy(card::Field field);
    // Brings the stored card at archive position `record` onto the sheet (after the question
    // about unsaved changes) and closes the window.
    void bringCard(int record);
    // Empties the sheet for a new card with `key` in `field` and closes the window.
    void startNewCard(card::Field field, const QString& key);

    CardSheet& m_sheet;
    AlbumContents m_album;
    HintFilter* m_hints = nullptr;
    QTabWidget* m_tabs = nullptr;
    QLabel* m_status = nullptr;
    QPushButton* m_cmdAnnullaOperazione = nullptr;
    AlbumPage* m_albumPage = nullptr;
    ListsPage* m_listsPage = nullptr;
    SwapsPage* m_swapsPage = nullptr;
    StatisticsPage* m_statisticsPage = nullptr;
    bool m_loaded = false;
};
