#pragma once
// The protocol templates as their text description gives them (protocol_templates.txt holds the
// directives and what each means): per workbook the cells to write and the names to define.
#include "platform/rtl/exceptions.h"

#include <QList>
#include <QString>

LT_EXCEPTION_CLASS(ETemplateDescriptionError, Exception);

struct TTemplateCell {
    QString Address; // "B3"
    QString Content;
    bool IsFormula = false;   // a formula, else a constant text
    QString Format;           // a number format code, or empty for the default
    bool LeftAligned = false; // numbers too: a header value lines up with the texts above it
};

struct TTemplateName {
    QString Name;
    QString Address; // the cell or area it refers to on the book's sheet ("A1", "A21:U22")
};

struct TTemplateWidth {
    QString Columns; // "B" or "N:S"
    double Points = 0;
};

// How the sheet is printed: across the page or along it, fitted to a number of pages wide (0:
// the office's default scale).
struct TTemplatePage {
    bool Landscape = false;
    int PagesWide = 0;
};

// The rows' table: captions in Row from column First to Last, the record row below them
// (Row 0: the book has no table).
struct TTemplateTable {
    int Row = 0;
    QString First;
    QString Last;
};

struct TTemplateBook {
    QString FileName;
    QString SheetName;
    QList<TTemplateCell> Cells;
    QList<TTemplateName> Names;
    QList<TTemplateWidth> Widths;
    TTemplatePage Page;
    TTemplateTable Table;
};

// The books of a description; ETemplateDescriptionError names the line of a fault.
QList<TTemplateBook> ParseTemplateDescription(const QString& Text);
