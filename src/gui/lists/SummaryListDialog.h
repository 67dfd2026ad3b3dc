#pragma once

#include "core/lists/SummaryLine.h"
#include "gui/kit/WindowKit.h"

#include <QStringList>

class CardSheet;
class QLineEdit;
class QListView;
class QPushButton;
class SummaryLineModel;

// What the search window's results panel and the for-sale window share: the list of
// summary lines with its find row, the printed summary and the double-click that brings
// a card back onto the card sheet.
class SummaryListDialog : public kit::FormDialog
{
    Q_OBJECT
public:
    // The lines of the list, in list order.
    QStringList lines() const { return m_lines.toStringList(); }
    int lineCount() const { return m_lines.size(); }

protected:
    struct Look
    {
        QString reportTitle; // printed over the lines
        const char* banner;  // the banner picture imgLogo, in views_search
        int instructionsTop; // top of the instructions picture icoIstruzioni01
    };

    SummaryListDialog(const kit::FormLayout& form, CardSheet& sheet, QWidget* parent, const Look& look);

    // Builds the list, its find row and the buttons on `panel`.
    void buildListControls(QWidget* panel);

    // Puts the lines into the list in list order, in one go.
    void showLines(summary::LineList lines);
    void clearLines();
    // The find starts afresh: no last find text, no line selected, an empty find box.
    void resetFind();

    // Whether the card of a double-clicked line is copied onto the sheet.
    virtual bool copiesCards() const = 0;

    CardSheet& sheet() const { return m_sheet; }
    QLineEdit* findBox() const { return m_txtTrova; }
    QPushButton* button(QWidget* parent, const QString& name, const QRect& rect, const QString& caption);

    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void btnTrovaClick();
    void btnStampaClick();
    void lstRecordsDblClick();

private:
    int selectedRow() const;

    CardSheet& m_sheet;
    Look m_look;
    summary::LineList m_lines;
    QString m_lastFindText;
    SummaryLineModel* m_model = nullptr;
    QListView* m_lstRecords = nullptr;
    QLineEdit* m_txtTrova = nullptr;
    QPushButton* m_btnTrova = nullptr;
};
