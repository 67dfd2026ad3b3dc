#include "core/print/CardSheetTemplate.h"

#include "core/print/Millimetres.h"
#include "core/text/Text.h"

#include <QFont>
#include <QPagedPaintDevice>
#include <QPainter>
#include <stdexcept>

namespace {

using card::Field;
using Object = CardSheetTemplate::Object;
using Kind = CardSheetTemplate::Kind;

const QString kArial = QStringLiteral("Arial");

Object text(const QString& name, const QRectF& mm, const QString& designText, double pointSize, bool bold,
            QColor colour, Qt::Alignment align = Qt::AlignLeft)
{
    Object o;
    o.name = name;
    o.kind = Kind::Text;
    o.mm = mm;
    o.designText = designText;
    o.fontFamily = kArial;
    o.pointSize = pointSize;
    o.bold = bold;
    o.colour = colour;
    o.align = align;
    return o;
}

Object rectangle(const QString& name, const QRectF& mm, bool filled)
{
    Object o;
    o.name = name;
    o.kind = Kind::Rectangle;
    o.mm = mm;
    o.filled = filled;
    o.colour = filled ? QColor::fromRgba(CardSheetTemplate::kRoyalBlue) : QColor(Qt::black);
    return o;
}

QString memoName(Field f)
{
    return QStringLiteral("txt") + QLatin1String(card::info(f).stem);
}

QList<Object> buildObjects()
{
    const QColor white = Qt::white;
    const QColor black = Qt::black;
    QList<Object> objects;
    objects.append(
        text(QStringLiteral("txtNome"), {1.0, 0.5, 188.0, 4.0}, QStringLiteral("NOME ARCHIVIO"), 7, false, black));
    objects.append(rectangle(QStringLiteral("shpTitolo"), {1.0, 5.0, 188.0, 8.0}, true));
    objects.append(text(QStringLiteral("txtDenominazione"), {2.0, 6.2, 186.0, 6.0}, QStringLiteral("Nome giocatore"),
                        12, false, white, Qt::AlignHCenter));
    Object photo;
    photo.name = QStringLiteral("imgLogo");
    photo.kind = Kind::Picture;
    photo.mm = CardSheetTemplate::photoBox();
    objects.append(photo);

    for (const CardSheetTemplate::Block& b : CardSheetTemplate::blocks()) {
        // The notes block's two memos are a little narrower than the rule.
        const bool notes = b.field == card::Note;
        const double captionWidth = notes ? 185.8 : b.w - 2;
        const double valueWidth = notes ? 185.9 : b.w - 2;
        objects.append(
            rectangle(QLatin1String(b.headerBar), {b.x, b.y, b.w, CardSheetTemplate::kBlockHeaderHeight}, true));
        objects.append(text(QLatin1String(b.captionMemo), {b.x + 1, b.y + 1, captionWidth, 3.6},
                            QString::fromUtf8(b.caption), 8, true, white));
        objects.append(rectangle(QLatin1String(b.valueBox),
                                 {b.x, b.y + CardSheetTemplate::kValueBoxTop, b.w, CardSheetTemplate::kValueBoxHeight},
                                 false));
        objects.append(text(memoName(b.field), {b.x + 1, b.y + 6.4, valueWidth, 4.0}, QString(), 8, false, black));
    }
    return objects;
}

QFont fontOf(const Object& o)
{
    QFont f(o.fontFamily);
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(o.pointSize);
    f.setBold(o.bold);
    return f;
}

} // namespace

CardSheetValues CardSheetValues::of(const card::CardRecord& sheet, const QString& archiveName, const QImage& frontPhoto)
{
    CardSheetValues v;
    v.archiveName = archiveName;
    for (int f = 0; f < card::kSheetFieldCount; ++f)
        v.fields[f] = sheet.values[f];
    v.frontPhoto = frontPhoto;
    return v;
}

const std::array<CardSheetTemplate::Block, 19>& CardSheetTemplate::blocks()
{
    static const std::array<Block, 19> table = {{
        {1, 139, 93, "SQUADRA", "Shape39", "Memo28", "Shape40", card::Tipologia},
        {96, 139, 93, "NAZIONALITA'", "Shape41", "Memo30", "Shape42", card::Paese},
        {1, 153, 47, "DATA NASCITA", "Shape43", "Memo11", "Shape44", card::Serie},
        {50, 153, 44, "NUMERO DI MAGLIA", "Shape25", "Memo14", "Shape26", card::Disegnatore},
        {96, 153, 93, "RUOLO IN CAMPO", "Shape23", "Memo12", "Shape24", card::Sicurezza},
        {1, 167, 188, "DESCRIZIONE FIGURINA", "Shape27", "Memo16", "Shape28", card::Fronte},
        {1, 181, 44, "ANNO DI USCITA", "Shape37", "Memo26", "Shape38", card::Anno},
        {47, 181, 47, "VALORE ECONOMICO", "Shape29", "Memo18", "Shape30", card::Valore},
        {96, 181, 93, "DIMENSIONI FIGURINA", "Shape35", "Memo24", "Shape36", card::Dimensioni},
        {1, 195, 93, "VALUTAZIONE PERSONALE", "Shape33", "Memo22", "Shape34", card::Carta},
        {96, 195, 93, "RARITA'", "Shape31", "Memo20", "Shape32", card::Rarita},
        {1, 209, 93, "CODICE FIGURINA", "Shape19", "Memo8", "Shape20", card::Catalogo},
        {96, 209, 93, "POSIZIONE IN ALBUM", "Shape21", "Memo10", "Shape22", card::Periodo},
        {1, 223, 188, "DESCRIZIONE RETRO", "Shape17", "Memo9", "Shape18", card::Retro},
        {1, 237, 142, "PROVENIENZA", "Shape7", "Memo5", "Shape8", card::Provenienza},
        {145, 237, 44, "DATA ACQUISIZIONE", "Shape3", "Memo2", "Shape4", card::Data},
        {1, 251, 59, "STATO CONSERVAZIONE", "Shape5", "Memo3", "Shape6", card::Stato},
        {62, 251, 127, "LUOGO CONSERVAZIONE", "Shape1", "Memo1", "Shape2", card::Luogo},
        {1, 265, 188, "NOTE", "Shape15", "titRaccomandazioni", "Shape16", card::Note},
    }};
    return table;
}

const QList<CardSheetTemplate::Object>& CardSheetTemplate::objects()
{
    static const QList<Object> table = buildObjects();
    return table;
}

const CardSheetTemplate::Object& CardSheetTemplate::object(const QString& name)
{
    for (const Object& o : objects())
        if (o.name == name)
            return o;
    throw std::invalid_argument("the card sheet has no object " + name.toStdString());
}

const std::array<QString, 21>& CardSheetTemplate::fillOrder()
{
    static const std::array<QString, 21> order = {
        memoName(card::Denominazione), QStringLiteral("txtNome"),   memoName(card::Tipologia),
        memoName(card::Paese),         memoName(card::Serie),       memoName(card::Fronte),
        memoName(card::Anno),          memoName(card::Valore),      memoName(card::Dimensioni),
        memoName(card::Carta),         memoName(card::Rarita),      memoName(card::Disegnatore),
        memoName(card::Sicurezza),     memoName(card::Catalogo),    memoName(card::Periodo),
        memoName(card::Retro),         memoName(card::Provenienza), memoName(card::Data),
        memoName(card::Stato),         memoName(card::Luogo),       memoName(card::Note),
    };
    return order;
}

QRectF CardSheetTemplate::photoBox()
{
    return {1.0, 16.0, 188.0, 121.0};
}

QRectF CardSheetTemplate::fittedPhotoRect(const QSizeF& size)
{
    const QRectF box = photoBox();
    if (size.isEmpty())
        return {};
    const QSizeF fitted = size.scaled(box.size(), Qt::KeepAspectRatio);
    QRectF r(QPointF(), fitted);
    r.moveCenter(box.center());
    return r;
}

QPageLayout CardSheetTemplate::pageLayout()
{
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(kMargin, kMargin, kMargin, kMargin),
                       QPageLayout::Millimeter);
}

CardSheetTemplate::CardSheetTemplate()
{
    for (const Object& o : objects())
        if (o.kind == Kind::Text)
            m_texts.insert(o.name, o.designText);
}

void CardSheetTemplate::setText(const QString& name, const QString& text)
{
    if (!m_texts.contains(name))
        throw std::invalid_argument("the card sheet has no text object " + name.toStdString());
    m_texts[name] = text;
}

QString CardSheetTemplate::text(const QString& name) const
{
    return m_texts.value(name);
}

void CardSheetTemplate::setPhoto(const QImage& photo)
{
    const QImage reduced = reducedPhoto(photo, kPhotoDpi);
    m_photo = reduced.isNull() ? photo : reduced;
}

void CardSheetTemplate::fill(const CardSheetValues& values)
{
    setPhoto(values.frontPhoto);
    for (const QString& name : fillOrder()) {
        QString source = values.archiveName;
        for (int f = 0; f < card::kSheetFieldCount; ++f)
            if (memoName(Field(f)) == name)
                source = values.fields[f];
        setText(name, text::trimmed(source));
    }
}

QImage CardSheetTemplate::reducedPhoto(const QImage& photo, double dpi)
{
    if (photo.isNull())
        return photo;
    const QSizeF mm = fittedPhotoRect(photo.size()).size();
    const QSize target(qMax(1, qRound(mm.width() * dpi / 25.4)), qMax(1, qRound(mm.height() * dpi / 25.4)));
    if (photo.width() <= target.width() && photo.height() <= target.height())
        return photo;

    // Qt's smooth scaling first converts a picture of most formats to 32 bits per pixel, a
    // second full-size copy for a large photo. Reducing bands of rows one at a time keeps
    // that copy to one band.
    QImage out(target, photo.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    if (out.isNull())
        return {};
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    constexpr int kRowsPerBand = 64;
    const qint64 sourceHeight = photo.height();
    for (int r0 = 0; r0 < target.height(); r0 += kRowsPerBand) {
        const int r1 = qMin(target.height(), r0 + kRowsPerBand);
        const int y0 = int(r0 * sourceHeight / target.height());
        const int y1 = qMax(y0 + 1, int(r1 * sourceHeight / target.height()));
        const QImage band = photo.copy(0, y0, photo.width(), y1 - y0)
                                .scaled(target.width(), r1 - r0, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (band.isNull())
            return {};
        p.drawImage(0, r0, band);
    }
    p.end();
    return out;
}

bool CardSheetTemplate::print(QPagedPaintDevice& device) const
{
    device.setPageLayout(pageLayout());
    const QImage photo = reducedPhoto(m_photo, qMin<double>(device.logicalDpiX(), kPhotoDpi));
    if (photo.isNull() != m_photo.isNull())
        return false;

    QPainter p;
    if (!p.begin(&device))
        return false;
    const Millimetres mm(device);
    const double onePixel = device.logicalDpiX() / 96.0; // outlines are 1 pixel at 96 per inch

    for (const Object& o : objects()) {
        const QRectF r = mm.rect(o.mm);
        switch (o.kind) {
        case Kind::Rectangle:
            if (o.filled)
                p.fillRect(r, o.colour);
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(o.colour, onePixel));
            p.drawRect(r);
            break;
        case Kind::Text:
            p.save();
            p.setClipRect(r);
            p.setFont(fontOf(o));
            p.setPen(o.colour);
            p.drawText(r, int(o.align) | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip,
                       m_texts.value(o.name));
            p.restore();
            break;
        case Kind::Picture:
            p.fillRect(r, Qt::white);
            if (!photo.isNull())
                p.drawImage(mm.rect(fittedPhotoRect(photo.size())), photo);
            break;
        }
    }
    return p.end();
}
