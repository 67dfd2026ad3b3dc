/*
 * Builds the "Figurine trovate" panel: a text box for the numbers found, a preview label and the
 * Registra and Valori fissi buttons. Each edit restarts a 250 ms single-shot timer, and
 * showPreview then parses the text against the album returned by the album callback and keeps the
 * result in m_shown. Registra records exactly that stored result in the background, then reports
 * through albumChanged and status. The hint callback lets the owner attach hints to the panel's
 * controls.
 */
#include "gui/collection/PacketsBox.h"

#include "gui/collection/CollectionStyle.h"
#include "gui/collection/RecordingNotices.h"
#include "gui/import/ValoriFissi.h"
#include "gui/kit/Background.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

using collection_style::caption;
using collection_style::textFont;

// The album callback is stored rather than its result, so every preview sees the album as the
// window holds it then.
PacketsBox::PacketsBox(QWidget* parent, const QString& archivePath, std::function<stickers::Album()> album,
                       const std::function<void(QWidget*, const QString&)>& hint)
    : QWidget(parent), m_archivePath(archivePath), m_album(std::move(album))
{
    setObjectName(QStringLiteral("panTrovate"));
    caption(this, QStringLiteral("lblTrovate"), {0, 0, 216, 18}, QStringLiteral("Figurine trovate"));
    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("txtTrovate"));
    m_text->setGeometry(0, 20, 216, 56);
    m_text->setFont(textFont(13));
    m_text->setPlaceholderText(QStringLiteral("12 45 45 301 X3"));
    hint(m_text, QStringLiteral("I numeri delle figurine trovate nei pacchetti: separati da spazi o virgole, "
                                "uno per riga, \"45 x2\", intervalli."));
    m_preview = kit::label(this, QStringLiteral("lblAnteprimaTrovate"), {0, 78, 216, 96}, QString(), textFont(11));
    m_preview->setWordWrap(true);
    m_preview->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_registra = kit::button(this, QStringLiteral("btnRegistra"), {0, 176, 104, 26}, QStringLiteral("Registra"));
    m_registra->setFont(textFont(12, true));
    m_registra->setEnabled(false);
    hint(m_registra, QStringLiteral("Aggiunge una scheda per ogni figurina trovata, compilata dall'elenco dell'album "
                                    "e dai valori fissi. Prima viene fatta una copia dell'archivio."));
    connect(m_registra, &QPushButton::clicked, this, &PacketsBox::btnRegistraClick);
    QPushButton* fixed =
        kit::button(this, QStringLiteral("btnValoriFissi"), {112, 176, 104, 26}, QStringLiteral("Valori fissi"));
    fixed->setFont(textFont(12, true));
    hint(fixed, QStringLiteral("I campi che ogni figurina registrata prende quando l'elenco dell'album non li d\u00e0 "
                               "(per esempio l'anno di uscita)."));
    connect(fixed, &QPushButton::clicked, this, &PacketsBox::btnValoriFissiClick);

    // The text is read again once typing pauses, not at every keystroke.
    m_pause = new QTimer(this);
    // Single-shot and restarted on each keystroke: typing "12 45" with short pauses yields one
    // preview, 250 ms after the last key.
    m_pause->setSingleShot(true);
    m_pause->setInterval(250);
    connect(m_pause, &QTimer::timeout, this, &PacketsBox::showPreview);
    connect(m_text, &QPlainTextEdit::textChanged, this, [this] { m_pause->start(); });
}

void PacketsBox::refresh()
{
    showPreview();
}

void PacketsBox::showPreview()
{
    // Stopping the timer keeps a pending timeout from repeating the work when the preview is
    // forced by refresh or Registra.
    m_pause->stop();
    const stickers::Album album = m_album();
    m_shown = stickers::previewPackets(album, m_text->toPlainText());
    const QString text = stickers::previewText(album, m_shown);
    m_preview->setText(text);
    m_preview->setToolTip(text);
    // The red colour depends only on lackingCards; whether Registra is enabled depends only on
    // recordable().
    m_preview->setStyleSheet(m_shown.lackingCards > 0 ? QStringLiteral("color: #C00000;") : QString());
    m_registra->setEnabled(m_shown.recordable());
}

void PacketsBox::btnRegistraClick()
{
    showPreview(); // what is recorded is what the box says now
    if (!m_shown.recordable())
        return;
    // The whole panel is disabled during recording, so the text cannot change and Registra cannot
    // be pressed twice.
    setEnabled(false);
    emit status(QStringLiteral("Registrazione delle figurine in corso..."));
    // The lambda copies the path and the preview, so the background work uses none of the widget's
    // members.
    const stickers::Recorded r = kit::waitInBackground(
        this, [path = m_archivePath, preview = m_shown] { return stickers::recordPackets(path, preview); });
    setEnabled(true);
    emit status(QString());
    // On failure the typed text is kept and the album is not reported as changed.
    if (recording_notices::saidFailure(window(), r))
        return;
    // Clearing emits textChanged, so the timer restarts and the preview is recomputed 250 ms
    // later.
    m_text->clear();
    emit albumChanged(r);
    // With 3 cards appended starting at 120 the message reads "schede n. 120-122".
    emit status(r.appended == 1 ? QStringLiteral("Registrata 1 figurina (scheda n. %1).").arg(r.firstAppended)
                                : QStringLiteral("Registrate %1 figurine (schede n. %2-%3).")
                                      .arg(r.appended)
                                      .arg(r.firstAppended)
                                      .arg(r.firstAppended + r.appended - 1));
}

void PacketsBox::btnValoriFissiClick()
{
    TfrmValoriFissi window(m_archivePath, this);
    if (window.exec() == QDialog::Accepted)
        emit albumChanged({});
}
