#pragma once

#include "core/collection/AlbumScan.h"
#include "core/collection/Checklist.h"
#include "core/collection/Completion.h"
#include "core/collection/Numbering.h"
#include "core/formats/ColumnMatch.h"
#include "core/stickers/Stickers.h"

#include <QString>

// What the collection window holds of the open album, which its pages show: the window reads
// the album and applies the numbering into it, and each page is given it as a const reference
// and reads it whenever it is told to show the album again.
struct AlbumContents
{
    QString archivePath;
    QString archiveName;
    collection::AlbumScan scan;
    collection::Numbering numbering;
    collection::Completion completion;
    collection::Checklist checklist;
    column_match::FixedValues fixed;
    bool readFailed = false; // nothing shown comes from the album

    // The album as the pages show it, for the stickers recorded from packets and swaps.
    stickers::Album stickerAlbum() const
    {
        stickers::Album album;
        album.numbering = numbering;
        album.completion = completion;
        album.checklist = checklist;
        album.fixed = fixed;
        album.countingField = scan.field;
        return album;
    }
};
