#pragma once

#include <algorithm>

// The arithmetic of moving among the cards of an album, apart from the window: which card a
// navigation button shows, and which card the sheet shows after a deletion. Positions count
// from 1; 0 stands for no card (a new card on the sheet, or nowhere to go).
namespace card_navigation {

// The navigation buttons: first, previous, next and last card.
enum class Move
{
    First,
    Previous,
    Next,
    Last
};

// Where a move goes: the card at `position`, or nowhere (0). `emptyAlbum` is set when the move
// found no card at all, which the collector is told.
struct Destination
{
    int position = 0;
    bool emptyAlbum = false;
};

// A move from the card at `current` (0: a new card on the sheet) in an album of `count` cards.
// From a new card, Next and Previous both go to the first card. From the first card, Previous
// goes nowhere without looking at the album; from the last card (or past it, when the album
// has shrunk), Next goes nowhere. Previous steps back from the number on the sheet, or, when
// the album has shrunk so far that the sheet's number lies past its end, goes to the last card.
constexpr Destination destination(Move move, int current, int count)
{
    if (move == Move::Previous && current == 1)
        return {};
    if (count == 0)
        return {0, true};
    switch (move) {
    case Move::First:
        return {1};
    case Move::Last:
        return {count};
    case Move::Next:
        return {current < count ? current + 1 : 0};
    case Move::Previous:
        if (current == 0)
            return {1};
        return {current > count ? count : current - 1};
    }
    return {};
}

// The card the sheet shows after the card at `deleted` has left an album that now holds
// `remaining` cards: the one that took its number, or else the new last card, or none (0).
constexpr int afterDeletion(int deleted, int remaining)
{
    return std::min(deleted, remaining);
}

} // namespace card_navigation
