#pragma once
// Where a popup goes on the screen, worked out from rectangles alone: next to its parent entry
// (below a toolbar's entry, beside a menu line, under a chevron) or at a point, kept inside its
// monitor, moved off its entry and the entries around it when another place covers fewer.
#include "platform/winapi/types.h"

#include <cstdint>
#include <vector>

enum class TTBPopupAnchor : uint8_t {
    Beside,  // a submenu of a popup: to the right of its line, else to the left
    Below,   // a toolbar entry's submenu (beside the entry on a vertical toolbar)
    Chevron, // the entries behind a toolbar's chevron
    AtPoint, // a popup menu at a screen point, with no parent view
};

// Slide directions of the show animation.
enum : uint8_t {
    tbpdFromRight = 0x01,
    tbpdFromLeft = 0x02,
    tbpdFromTop = 0x04,
    tbpdFromBottom = 0x08,
};

// Which side of its entry the popup took.
enum class TTBPlacementSide : uint8_t { Above = 0, Right = 1, Neither = 2 };

struct TTBPopupPlacementRequest {
    TTBPopupAnchor Anchor = TTBPopupAnchor::AtPoint;
    // The parent entry's bounds on the screen; for AtPoint an empty rectangle at the point.
    TRect Entry;
    // The area the popup must stay in: the whole monitor, not its work area.
    TRect Monitor;
    // The popup window's size.
    int Width = 0;
    int Height = 0;
    // The popup's border, by which a submenu overlaps its parent's border.
    int BorderWidth = 3;
    // The parent view is a vertical toolbar.
    bool ParentVertical = false;
    // The parent popup went to the left of its own entry, so this one tries the left first.
    bool PreferLeft = false;
    // AtPoint: 0 the point is the left edge, 1 the right edge, 2 the middle.
    int Alignment = 0;
    // The system aligns drop-down menus to the right of their entries.
    bool DropRightAligned = false;
    // The shown entries of the parent view on the screen (empty without a parent view).
    std::vector<TRect> ParentEntries;
    // Added once the place is found (the looks that do not overlap their parent).
    TPoint Offset;
    // An Office XP popup of a toolbar joins its entry: it is moved 2 pixels onto it.
    bool JoinsToolbarEntry = false;
};

struct TTBPopupPlacement {
    TPoint Position;
    uint8_t Directions = 0;
    TTBPlacementSide Side = TTBPlacementSide::Neither;
    // A submenu that went to the left of its entry: its own submenus prefer the left.
    bool PlacedLeft = false;
};

TTBPopupPlacement PlacePopup(const TTBPopupPlacementRequest& Request);
