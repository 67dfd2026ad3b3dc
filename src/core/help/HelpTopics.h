#pragma once

#include <QString>
#include <QStringList>

#include <array>

// The help topics: each window with a help icon or button opens its own. A topic is a title
// and an ordered list of paragraphs, each one line of text that the help window wraps; the
// help window and the help document show the same texts.
namespace help {

enum class Topic
{
    Overview,   // the start screen
    Archives,   // archive creation and the archive list
    Editor,     // the card editor
    Export,     // the spreadsheet export window
    Collection, // the collection window: album, mancolista and doppie, swaps, statistics
};

// Every topic, in the order the help document presents them.
inline constexpr std::array<Topic, 5> kAllTopics{Topic::Overview, Topic::Archives, Topic::Editor, Topic::Export,
                                                 Topic::Collection};

struct HelpTopic
{
    QString title;
    QStringList paragraphs;
};

HelpTopic topic(Topic which);

// The paragraphs as the help window shows them: one empty line between two paragraphs
// ("\r\n\r\n"), nothing before the first or after the last.
QString joinParagraphs(const QStringList& paragraphs);

// The title and joined paragraphs of a topic.
QString title(Topic which);
QString text(Topic which);

} // namespace help
