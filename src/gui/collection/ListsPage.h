#pragma once

#include "gui/collection/CollectionPage.h"

class ListBox;
class QCheckBox;

// "Mancolista e doppie": the album's missing stickers and its doubles as two compact lists to
// copy, save and print; with the album's checklist, optionally with each sticker's name, team
// by team.
class ListsPage : public CollectionPage
{
    Q_OBJECT
public:
    explicit ListsPage(const AlbumContents& album, QWidget* parent = nullptr);

    // Shows the lists of the album's completion as it is now.
    void showLists();

protected:
    kit::SharesByName shares() const override;

private:
    ListBox* m_mancolista = nullptr;
    ListBox* m_doppie = nullptr;
    QCheckBox* m_chkPerSquadra = nullptr;
};
