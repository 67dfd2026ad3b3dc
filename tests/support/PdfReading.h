#pragma once

#include <QImage>
#include <QList>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>

// Reading back what the program printed to PDF, with poppler's tools (poppler-utils).
namespace pdf {

// True when every named poppler tool is installed; the checks that need them are skipped otherwise.
inline bool haveTools(const QStringList& tools)
{
    return std::all_of(tools.begin(), tools.end(),
                       [](const QString& t) { return !QStandardPaths::findExecutable(t).isEmpty(); });
}

// Runs a poppler tool and returns its output; empty when it failed.
inline QString runTool(const QString& tool, const QStringList& args)
{
    QProcess p;
    p.start(tool, args);
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The text of a printed PDF as laid out on its pages (one page, or all of them when `page` is
// 0); compatibility forms folded, so a ligature such as "fi" reads as its letters.
inline QString pdfText(const QString& pdf, int page = 0)
{
    QStringList args = {QStringLiteral("-layout")};
    if (page > 0)
        args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    args << pdf << QStringLiteral("-");
    return runTool(QStringLiteral("pdftotext"), args).normalized(QString::NormalizationForm_KC);
}

// One word of a page and its box, in points (1/72 inch) from the page's top left corner.
struct Word
{
    QString text;
    QRectF box;
};

// The words of one page as pdftotext -bbox gives them.
inline QList<Word> words(const QString& pdf, int page = 1)
{
    const QString html =
        runTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(page),
                                              QStringLiteral("-l"), QString::number(page), pdf, QStringLiteral("-")});
    static const QRegularExpression word(
        QStringLiteral(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">(.*?)</word>)re"));
    QList<Word> out;
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        QString text = m.captured(5);
        text.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
            .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
            .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
            .replace(QStringLiteral("&apos;"), QStringLiteral("'"))
            .replace(QStringLiteral("&#39;"), QStringLiteral("'"))
            .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        const QPointF topLeft(m.captured(1).toDouble(), m.captured(2).toDouble());
        const QPointF bottomRight(m.captured(3).toDouble(), m.captured(4).toDouble());
        out.append({text.normalized(QString::NormalizationForm_KC), QRectF(topLeft, bottomRight)});
    }
    return out;
}

// The words whose centre lies in `area` (points), in reading order, joined by single blanks.
inline QString wordsIn(const QList<Word>& all, const QRectF& area)
{
    QList<Word> inside;
    for (const Word& w : all)
        if (area.contains(w.box.center()))
            inside.append(w);
    std::stable_sort(inside.begin(), inside.end(), [](const Word& a, const Word& b) {
        if (qAbs(a.box.center().y() - b.box.center().y()) > 1.0)
            return a.box.center().y() < b.box.center().y();
        return a.box.left() < b.box.left();
    });
    QStringList texts;
    for (const Word& w : inside)
        texts.append(w.text);
    return texts.join(QLatin1Char(' '));
}

// Every word of the page, joined by single blanks.
inline QString allWords(const QList<Word>& all)
{
    QStringList texts;
    for (const Word& w : all)
        texts.append(w.text);
    return texts.join(QLatin1Char(' '));
}

// One page rendered as a picture at `dpi` (pdftoppm); null when it failed.
inline QImage pageImage(const QString& pdf, int dpi, int page = 1)
{
    QTemporaryDir dir;
    const QString prefix = dir.filePath(QStringLiteral("page"));
    QProcess p;
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi),
                                         QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                         QString::number(page), QStringLiteral("-singlefile"), pdf, prefix});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    return QImage(prefix + QStringLiteral(".png"));
}

} // namespace pdf
