#pragma once

#include "core/copies/AlbumCopies.h"
#include "gui/kit/WindowKit.h"

class QComboBox;
class QPushButton;
class QTableWidget;

// "Copie di sicurezza": the copies the program keeps of an album (date and time, the operation
// each was taken before, its cards, its size), and what can be done with one: put the album back
// as it was ("Ripristina", after a copy of the present state), open it beside the album as a new
// one to compare ("Apri come nuovo archivio"), or delete it. Every album that has copies is in
// the list, a deleted one too, which "Ripristina" brings back. The window only shows and asks;
// the copies, restores and the keeping rule are the core's.
class TfrmCopie : public kit::FormDialog
{
    Q_OBJECT
public:
    // The copies of the program folder `programFolder`, the album `album` chosen first (when it has copies).
    TfrmCopie(const QString& programFolder, const QString& album, QWidget* parent = nullptr);

    // Handlers, public so that a test can drive them as the buttons do.
    void cmdRipristinaClick();
    void cmdApriNuovoClick();
    void cmdEliminaClick();
    void cmdEsportaCollezioneClick(); // the album's whole collection into one .zip file
    void cmdImportaCollezioneClick(); // a collection file brought in as a new album
    void cmdGuidaClick();
    void cmdEsciClick();

    // The album the list shows, and its copies as listed.
    QString album() const;
    const QList<album_copies::Copy>& copies() const { return m_copies; }

private:
    void buildTopBar(QWidget* pan);
    void buildCopiesList(QWidget* pan);
    void buildCommands(QWidget* pan);
    void setStatus(const QString& text);
    void fillAlbums(const QString& chosen);
    void fillCopies();
    const album_copies::Copy* selected();
    QString archivePath() const;

    QString m_folder;
    QComboBox* m_cboArchivio = nullptr;
    QTableWidget* m_grdCopie = nullptr;
    QLabel* m_lblTotale = nullptr;
    QLabel* m_lblStato = nullptr;
    QLabel* m_status = nullptr;
    QList<album_copies::Copy> m_copies;
};
