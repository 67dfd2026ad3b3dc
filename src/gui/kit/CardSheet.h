#pragma once

#include "core/archive/CardRecord.h"

#include <QImage>
#include <QString>

class QWidget;

// What the companion windows of the card editor (search, for-sale summary, attachments,
// webcam, print and preview, export, slideshow) read and write of the editor's state.
// The card editor implements it; tests may use a fake.
class CardSheet
{
public:
    virtual ~CardSheet() = default;

    // The window that owns companion windows and notices.
    virtual QWidget* sheetWindow() = 0;

    virtual QString archivePath() const = 0; // lblFile, trimmed
    virtual QString archiveName() const = 0; // lblNome, trimmed
    virtual QString position() const = 0;    // lblPosizione, trimmed; empty for a new card

    // The 27 fields as saving builds them from the sheet (edit boxes, check box, labels).
    // An implementation that cannot give them throws std::runtime_error (the editor's boxes
    // always can); a window that asks catches it at the command and reports it.
    virtual card::CardRecord sheetRecord() const = 0;

    // Brings a stored card onto the sheet: the twenty fields, the for-sale flag (the box is
    // clear for "No" and ticked for anything else, as the for-sale list counts it), the six
    // attachment labels, the position and the two photos of that position.
    virtual void showCard(const card::CardRecord& record, int position) = 0;

    // Asked before another card is brought onto the sheet: when the sheet holds changes not
    // saved, the collector chooses to save them (true once saved), drop them (true) or stay
    // on the sheet (false). A sheet without changes gives true without a question.
    virtual bool mayReplaceCard() = 0;

    // The New command with one field already written: asks as mayReplaceCard() does, then
    // empties the sheet for a new card and puts `text` into the box of `field` (one of the
    // twenty sheet fields). False when the collector chose to stay on the sheet.
    virtual bool startNewCard(card::Field field, const QString& text) = 0;

    virtual QImage frontPhoto() const = 0;
    virtual QImage backPhoto() const = 0;
    virtual void setFrontPhoto(const QImage& image) = 0;
    virtual void setBackPhoto(const QImage& image) = 0;

    // Attachment i (0, 1, 2): the file name and description labels.
    virtual QString attachmentFile(int i) const = 0;
    virtual QString attachmentDescription(int i) const = 0;
    virtual void setAttachment(int i, const QString& file, const QString& description) = 0;
};
