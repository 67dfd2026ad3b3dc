#pragma once

#include "core/archive/CardDeletion.h"
#include "core/archive/PhotoFiles.h"
#include "gui/kit/CardSheet.h"
#include "gui/kit/WindowFlow.h"
#include "gui/kit/WindowKit.h"

#include <array>
#include <optional>

namespace album_copies {
struct Taken;
}
namespace card_navigation {
enum class Move;
}
class PhotoPanel;
class QCheckBox;
class QLineEdit;
class QMouseEvent;
class QPushButton;
class ValueBox;

// The card editor: one card sheet of the open archive at a time, with the toolbar above
// and the status line below. The state of the open archive lives in its labels: lblFile
// (archive path), lblNome (archive name), lblPosizione (position of the card on the sheet,
// empty for a new card) and the hidden attachment labels.
class TfrmCartoline : public kit::FormWindow, public CardSheet
{
    Q_OBJECT
public:
    explicit TfrmCartoline(kit::WindowFlow& flow);

    // Written by the archive list window before it shows the editor: the full path of the
    // archive file (lblFile) and the archive name (lblNome).
    void setArchive(const QString& path, const QString& name);

    // Empties the sheet for a new card; the archive stays open.
    void clearSheet();

    // CardSheet
    QWidget* sheetWindow() override { return this; }
    QString archivePath() const override;
    QString archiveName() const override;
    QString position() const override;
    card::CardRecord sheetRecord() const override;
    void showCard(const card::CardRecord& record, int position) override;
    bool mayReplaceCard() override;
    bool startNewCard(card::Field field, const QString& text) override;
    QImage frontPhoto() const override;
    QImage backPhoto() const override;
    void setFrontPhoto(const QImage& image) override;
    void setBackPhoto(const QImage& image) override;
    QString attachmentFile(int i) const override;
    QString attachmentDescription(int i) const override;
    void setAttachment(int i, const QString& file, const QString& description) override;

public slots:
    void cmdNuovoClick();
    void cmdSalvaClick();
    void cmdEliminaClick();
    void cmdPrimoClick();
    void cmdIndietroClick();
    void cmdAvantiClick();
    void cmdUltimoClick();
    void cmdEsciClick();
    void btnFocusClick();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildSheet();
    void buildFocusButton();
    void buildBackdrop();
    void buildBoxes();
    void buildToolbar();
    void buildLabels();
    void trackBackground();
    // The toolbar's companion windows, and the help window.
    template <class Window> void openCompanion();
    void openHelp();
    QLineEdit* box(card::Field f) const { return m_boxes[f]; }
    QLabel* attachmentLabel(card::Field f) const;

    // First, Previous, Next and Last card: one open of the archive, at most one read.
    void move(card_navigation::Move where);
    int shownNumber() const;
    void loadCardPhotos();
    void setStatus(const QString& text);
    bool isBackground(QWidget* w) const;
    void clearStatusOverBackground(QObject* watched, const QMouseEvent* event);
    bool requiredFieldsFilled();
    bool lettersAccepted();
    QString fieldLabel(card::Field f) const;
    // Saves the card on the sheet as "Salva" does; true when its record was written.
    bool save();
    // What a save writes when the card shown is no longer stored as it was shown.
    enum class Overwrite
    {
        Ask,     // the stored card must still be the one shown, or the collector is asked
        Replace, // the sheet replaces whatever the number holds now
        Append,  // the sheet goes to the end of the archive as a new card
    };
    bool save(Overwrite overwrite);
    void finishEditing();
    bool copyTaken(const album_copies::Taken& copy);
    // What writing the sheet into the archive did.
    struct SheetWrite
    {
        enum class Outcome
        {
            Appended,
            Rewritten,
            Conflict, // nothing written: the number no longer holds the card shown
        };
        Outcome outcome = Outcome::Appended;
        std::optional<card::CardRecord> storedNow; // what the number holds now, if anything
        photo_files::WriteResult photos;
    };
    SheetWrite writeSheet(Overwrite overwrite, int shown);
    bool resolveConflict(int shown, const std::optional<card::CardRecord>& storedNow);
    std::optional<card_deletion::Result> deleteShownCard(int p);
    bool showAfterDeletion(int next);
    photo_files::WriteResult writeCardPhotos();
    void reportPhotos(const photo_files::WriteResult& result);
    // The number on the sheet changed: "Elimina scheda" is live for a shown card only.
    void setPosition(const QString& number);

    // What the sheet showed when it was last filled, emptied or saved, to tell whether it
    // holds changes that are not saved: the record it gave and the pictures on show.
    void rememberSheet();
    bool sheetChanged() const;
    // Before the sheet is replaced: asks whether to save a changed sheet and does what the
    // collector chose.
    enum class Leaving
    {
        GoOn,  // unchanged, or the changes dropped
        Saved, // the changes saved: what follows may depend on the save
        Stay   // cancelled, or the save did not succeed
    };
    Leaving askToLeaveSheet();

    kit::WindowFlow& m_flow;
    std::array<QLineEdit*, card::kSheetFieldCount> m_boxes{};
    std::array<QLineEdit*, card::kSheetFieldCount> m_returnRing{}; // the boxes in Return order
    ValueBox* m_value = nullptr;                                   // txtValore, among the boxes
    QCheckBox* m_chkInVendita = nullptr;
    QLabel* m_lblFile = nullptr;
    QLabel* m_lblNome = nullptr;
    QLabel* m_lblPosizione = nullptr;
    std::array<QLabel*, 3> m_lblFiles{};
    std::array<QLabel*, 3> m_lblDescs{};
    QLabel* m_panInfo = nullptr;
    QPushButton* m_btnFocus = nullptr;
    PhotoPanel* m_front = nullptr; // imgFoto and its buttons
    PhotoPanel* m_back = nullptr;  // imgFoto02 and its buttons
    card::CardRecord m_savedRecord;
    card::CardRecord m_shownRecord; // the stored card the sheet was filled from (a shown card)
    qint64 m_savedFront = 0;        // QImage::cacheKey of the pictures on show
    qint64 m_savedBack = 0;
};
