/*
 * Stands in for the card sheet so that companion windows can be tested without the editor window.
 * Each query returns a public field the test sets, and each write stores into those fields for the
 * test to read. showCard and startNewCard both replace the record. startNewCard asks
 * mayReplaceCard first, so with replaceAllowed false, replaceAsked still rises while the record,
 * position and newCards stay as they were. Attachment slot i lives in the record's values at
 * File01 + i and Desc01 + i.
 */
#pragma once

#include "gui/kit/CardSheet.h"

#include <QWidget>

// A card sheet without the editor window, for testing companion windows on their own.
// It keeps what they write so the test can look at it.
class FakeCardSheet : public CardSheet
{
public:
    QWidget window;
    QString path, name, pos;
    card::CardRecord record;
    QImage front, back;
    int shownPosition = 0;
    int showCardCalls = 0;

    QWidget* sheetWindow() override { return &window; }
    QString archivePath() const override { return path; }
    QString archiveName() const override { return name; }
    QString position() const override { return pos; }
    card::CardRecord sheetRecord() const override { return record; }
    void showCard(const card::CardRecord& r, int position) override
    {
        record = r;
        shownPosition = position;
        // The position is also kept as text, so position() reports the card just shown:
        // showCard(r, 7) makes it "7".
        pos = QString::number(position);
        ++showCardCalls;
    }
    bool replaceAllowed = true; // what mayReplaceCard answers
    int replaceAsked = 0;
    bool mayReplaceCard() override
    {
        ++replaceAsked;
        return replaceAllowed;
    }
    int newCards = 0; // cards started by startNewCard
    bool startNewCard(card::Field field, const QString& text) override
    {
        if (!mayReplaceCard())
            return false;
        record = {};
        record[field] = text;
        // A new card has no position until it is shown, so position() is empty.
        pos.clear();
        ++newCards;
        return true;
    }
    QImage frontPhoto() const override { return front; }
    QImage backPhoto() const override { return back; }
    void setFrontPhoto(const QImage& image) override { front = image; }
    void setBackPhoto(const QImage& image) override { back = image; }
    QString attachmentFile(int i) const override { return record.values[card::File01 + i]; }
    QString attachmentDescription(int i) const override { return record.values[card::Desc01 + i]; }
    void setAttachment(int i, const QString& file, const QString& description) override
    {
        record.values[card::File01 + i] = file;
        record.values[card::Desc01 + i] = description;
    }
};
