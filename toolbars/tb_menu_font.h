#pragma once
// The font of menus and toolbar entries: the system's menu font.
class TFont;

TFont* TBMenuFont();
// Reads the system's menu font again (its settings changed).
void RebuildMenuFont();
