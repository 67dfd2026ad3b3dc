#pragma once

// The help topics: each window with a help icon or button opens its own.
namespace help {

enum class Topic
{
    Overview, // the start screen
    Archives, // archive creation and the archive list
    Editor,   // the card editor
    Export,   // the spreadsheet export window
};

} // namespace help
