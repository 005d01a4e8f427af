#pragma once
// The font of menus and toolbar entries: the system's menu font.
class TFont;

TFont* TBMenuFont();
