#pragma once

#include "gui/kit/WindowFlow.h"
#include "gui/kit/WindowKit.h"

#include <QStringList>

class QListWidget;

// The archive list: shows every archive of the program folder, opens the selected one in
// the card editor and deletes the selected one. Filled again on every show, so archives
// created or removed in the meantime appear or disappear.
class TfrmApriCatalogo : public kit::FormWindow
{
    Q_OBJECT
public:
    explicit TfrmApriCatalogo(kit::WindowFlow& flow);

public slots:
    void btnApriClick();
    void btnEliminaClick();
    void btnCopieClick();
    void btnAnnullaClick();
    void imgGuidaClick();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fill();
    QString selectedEntry() const;

    kit::WindowFlow& m_flow;
    QListWidget* m_lstFiles = nullptr;
    QLabel* m_lblCreati = nullptr;
    QLabel* m_lblFile = nullptr;
    QLabel* m_lblMemory = nullptr;
};
