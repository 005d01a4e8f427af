#pragma once
// The message boxes' width under a window manager: Qt sizes a box for its text and leaves its
// caption little room, so a short message in a box with a title bar of four buttons showed its
// caption cut ("Ин... ция").
class QMessageBox;

// Widens Box, when needed, to the width its window title takes in a bold title font beside a
// title bar's icon and buttons.
void FitCaptionWidth(QMessageBox& Box);
