/*
 * Thin wrappers that give the photo file dialogs fixed titles and filters through file_dialogs,
 * make sure a saved name ends in ".jpg", and report a failed photo_files::saveAs with a warning
 * notice.
 */
#include "gui/kit/PhotoDialogs.h"

#include "core/archive/Photo.h"
#include "core/archive/PhotoFiles.h"
#include "gui/kit/FileDialogs.h"
#include "gui/kit/Notices.h"

#include <QDir>
#include <QFileInfo>

namespace photo_dialogs {

namespace {
// Qt's filter form: the description, then the patterns in brackets separated by blanks.
const QString kLoadTitle = QStringLiteral("Selezionare un file di immagine in formato Jpeg o Bitmap.");
const QString kLoadFilter =
    QStringLiteral("Immagine JPEG (*.jpg *.jpeg);;Immagine Bitmap (*.bmp);;Immagine PNG (*.png)");
const QString kSaveTitle = QStringLiteral("Selezionare la cartella in cui si desidera salvare il file Jpeg.");
const QString kSaveFilter = QStringLiteral("File Jpeg (*.jpg)");
const QString kSuggestedName = QStringLiteral("Foto.jpg");
const QString kDefaultSuffix = QStringLiteral("jpg");
} // namespace

QString chooseToLoad(QWidget* parent)
{
    return file_dialogs::openFile(parent, kLoadTitle, kLoadFilter);
}

QString chooseToSave(QWidget* parent)
{
    QString path = file_dialogs::saveFile(parent, kSaveTitle, kSaveFilter, kDefaultSuffix, kSuggestedName);
    // A cancelled dialog returns empty and stays empty; "C:/foto/Mare" becomes "C:/foto/Mare.jpg",
    // while "Mare.png" keeps its own suffix.
    if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty())
        path += u'.' + kDefaultSuffix;
    return path;
}

QString saveFailedText(const QString& path)
{
    // The path is shown with the platform's separators, so on Windows the collector sees
    // backslashes.
    return QStringLiteral("Attenzione: la foto non \u00E8 stata salvata nel file \"%1\".\n\nAccertarsi che il disco "
                          "non sia pieno e di possedere i privilegi di scrittura nella cartella scelta.")
        .arg(QDir::toNativeSeparators(path));
}

bool save(QWidget* parent, const Photo& photo, const QString& path)
{
    // On failure the caller's photo is untouched; only the warning is added before returning
    // false.
    if (photo_files::saveAs(photo, path))
        return true;
    notices::warning(parent, saveFailedText(path));
    return false;
}

} // namespace photo_dialogs
