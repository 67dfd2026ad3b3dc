#pragma once

#include "core/collection/Swaps.h"
#include "gui/collection/CollectionPage.h"

class ListBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;

// "Scambi": a friend's pasted lists (what the friend lacks, the friend's doubles) matched with
// the album's: what the collector can give and receive, and "Registra scambio" to record a
// swap made. The pasted lists stay with the album under the friend's name in "Scambi con".
class SwapsPage : public CollectionPage
{
    Q_OBJECT
public:
    explicit SwapsPage(const AlbumContents& album, QWidget* parent = nullptr);

    // Offers the friends whose lists the album keeps, none chosen (when the window opens).
    void showFriends();
    // Matches the friend's lists with the album as it is now, off the window's thread.
    void showSwaps();

signals:
    // A swap was recorded: the window reads the album again (and may offer to take it back).
    void albumWritten();
    // The album changed since it was read, so nothing was recorded: the window reads it again.
    void albumOutdated();

protected:
    kit::SharesByName shares() const override;

private:
    QPlainTextEdit* pasteBox(const QString& name, const QString& title, int top, int height, QLabel*& ignored);
    void showSwapAnswer(const collection::PastedList& missing, const collection::PastedList& doubles,
                        const collection::SwapAnswer& answer);
    void btnRegistraScambioClick();
    void cboAmicoChange();
    void fillFriends();
    // Keeps the friend's pasted lists with the album under the name in "Scambi con".
    void keepFriendLists();

    QComboBox* m_cboAmico = nullptr;
    QPlainTextEdit* m_txtSuaMancolista = nullptr;
    QPlainTextEdit* m_txtSueDoppie = nullptr;
    QLabel* m_lblIgnoratiMancolista = nullptr;
    QLabel* m_lblIgnoratiDoppie = nullptr;
    QPushButton* m_btnRegistraScambio = nullptr;
    ListBox* m_possoDare = nullptr;
    ListBox* m_possoRicevere = nullptr;
    collection::SwapAnswer m_swapAnswer;
    bool m_swapEdited = false;     // the friend's lists were typed since they were kept
    QTimer* m_swapPause = nullptr; // restarted by each keystroke in a friend's list
    int m_swapReading = 0;         // the latest reading of the friend's lists
};
