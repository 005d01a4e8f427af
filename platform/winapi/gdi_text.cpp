// Text: metrics, TextOut/ExtTextOut and DrawText's layout rules.
#include "platform/winapi/detail/gdi_objects.h"

#include <QFontMetrics>
#include <vector>

using namespace gdi;

namespace {

// A piece of text with, for every character, whether it carries the '&' underline.
struct Run {
    // Text and Marked must stay the same length, since drawing reads Marked at each index of Text.
    // Code that changes one has to change the other.
    QString Text;
    std::vector<bool> Marked;

    // Cuts text and marks together. A negative Count means up to the end; otherwise From + Count
    // must stay within the text, because the iterators into Marked are not clamped.
    Run Mid(qsizetype From, qsizetype Count = -1) const
    {
        const qsizetype n = Count < 0 ? Text.size() - From : Count;
        return Run{Text.mid(From, n),
                   std::vector<bool>(Marked.begin() + From, Marked.begin() + From + n)};
    }
    // The added characters are never underlined.
    void Append(const QString& Tail)
    {
        Text += Tail;
        Marked.resize(size_t(Text.size()), false);
    }
};

// Removes the '&' prefixes and marks the character after each. "&File" becomes "File" with the F
// marked, and "A&&B" becomes "A&B" with no mark. A lone '&' at the end just disappears. With
// KeepPrefixes the text stays as it is and nothing is marked.
Run StripPrefixes(const QString& Text, bool KeepPrefixes)
{
    Run run;
    if (KeepPrefixes || !Text.contains(u'&')) {
        run.Text = Text;
        run.Marked.assign(size_t(Text.size()), false);
        return run;
    }
    bool markNext = false;
    for (qsizetype i = 0; i < Text.size(); ++i) {
        if (Text[i] == u'&' && !markNext) {
            if (i + 1 < Text.size() && Text[i + 1] == u'&') {
                run.Text += u'&';
                run.Marked.push_back(false);
                ++i;
            } else {
                markNext = true;
            }
            continue;
        }
        run.Text += Text[i];
        run.Marked.push_back(markNext);
        markNext = false;
    }
    return run;
}

// Measures text for wrapping, shortening, alignment and drawing alike, so these steps agree on
// where tabs fall.
struct Layout {
    QFontMetrics Metrics;
    int TabWidth = 0; // 0: tabs are not expanded

    // Advance of Text starting at X (tab stops count from the line's start).
    int Width(const QString& Text, int X = 0) const
    {
        if (TabWidth <= 0)
            return Metrics.horizontalAdvance(Text);
        int x = X;
        const QStringList parts = Text.split(u'\t');
        for (qsizetype i = 0; i < parts.size(); ++i) {
            // A tab moves to the next stop strictly after x, even when x is already on one. With
            // stops every 40 pixels, both 40 and 50 go on to 80.
            if (i > 0)
                x = (x / TabWidth + 1) * TabWidth;
            x += Metrics.horizontalAdvance(parts[i]);
        }
        return x - X;
    }
};

// Splits at CR, LF or CR LF, each counting as one break. In single-line mode the break characters
// are dropped and their neighbours joined without a space. The result holds at least one line,
// even for empty text.
std::vector<Run> SplitParagraphs(const Run& Text, bool SingleLine)
{
    std::vector<Run> lines;
    const bool hasBreaks = Text.Text.contains(u'\r') || Text.Text.contains(u'\n');
    if (!hasBreaks) {
        lines.push_back(Text);
        return lines;
    }
    if (SingleLine) {
        Run line;
        for (qsizetype i = 0; i < Text.Text.size(); ++i)
            if (Text.Text[i] != u'\r' && Text.Text[i] != u'\n') {
                line.Text += Text.Text[i];
                line.Marked.push_back(Text.Marked[size_t(i)]);
            }
        lines.push_back(line);
        return lines;
    }
    qsizetype start = 0;
    // The loop runs one step past the last character so that the end of the text closes the last
    // line. "a\r\n" therefore gives "a" and an empty line.
    for (qsizetype i = 0; i <= Text.Text.size(); ++i) {
        if (i < Text.Text.size() && Text.Text[i] != u'\r' && Text.Text[i] != u'\n')
            continue;
        lines.push_back(Text.Mid(start, i - start));
        // Steps over the LF of a CR LF pair, which would otherwise count as a second break.
        if (i + 1 < Text.Text.size() && Text.Text[i] == u'\r' && Text.Text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    return lines;
}

// Greedy breaking at spaces; a word longer than the width keeps a line of its own.
void WrapLine(const Run& Line, const Layout& L, int Width, std::vector<Run>& Out)
{
    qsizetype start = 0;
    while (true) {
        const Run rest = Line.Mid(start);
        // Also ends the loop for a remainder with no space: it cannot be broken, so it goes out
        // whole even when it is too wide.
        if (L.Width(rest.Text) <= Width || !rest.Text.contains(u' ')) {
            Out.push_back(rest);
            return;
        }
        qsizetype breakAt = -1;
        // Finds the last space whose preceding text still fits. Starting at 1 keeps a leading
        // space from giving an empty line.
        for (qsizetype i = 1; i < rest.Text.size(); ++i)
            if (rest.Text[i] == u' ' && L.Width(rest.Text.left(i)) <= Width)
                breakAt = i;
        // Not even the first word fits, so the break goes at the first space after it. If the
        // remainder starts with a space, that one is skipped and the next space or the end is
        // taken, so breakAt is at least 1 and each pass moves forward.
        if (breakAt < 0) {
            breakAt = rest.Text.indexOf(u' ');
            if (breakAt == 0)
                breakAt =
                    rest.Text.indexOf(u' ', 1) < 0 ? rest.Text.size() : rest.Text.indexOf(u' ', 1);
        }
        Out.push_back(rest.Mid(0, breakAt));
        start += breakAt;
        // Spaces at the break belong to neither line. If nothing but spaces follows, no empty line
        // is added.
        while (start < Line.Text.size() && Line.Text[start] == u' ')
            ++start;
        if (start >= Line.Text.size())
            return;
    }
}

const QString Ellipsis = QStringLiteral("...");

// Shortens the text from the end (at a word boundary when asked) until it fits with "...".
Run EndEllipsis(const Run& Line, const Layout& L, int Width, bool WholeWords)
{
    // At least one character is dropped, as callers come here with a line already found too wide.
    // Once n reaches 0 the dots are returned alone, whether or not they fit.
    for (qsizetype n = Line.Text.size() - 1; n >= 0; --n) {
        // With WholeWords, cuts are made at spaces: "red green blue" is tried as "red green...",
        // then "red...", then "...".
        if (WholeWords && n > 0 && Line.Text[n] != u' ')
            continue;
        Run kept = Line.Mid(0, n);
        kept.Append(Ellipsis);
        if (L.Width(kept.Text) <= Width || n == 0)
            return kept;
    }
    return Line;
}

// Keeps the last path component and removes characters before it.
Run PathEllipsis(const Run& Line, const Layout& L, int Width)
{
    // Both separators count. Without one, or with one just at the start, there is no leading part
    // to shorten and the end is cut instead.
    const qsizetype slash = std::max(Line.Text.lastIndexOf(u'\\'), Line.Text.lastIndexOf(u'/'));
    if (slash <= 0)
        return EndEllipsis(Line, L, Width, false);
    const Run tail = Line.Mid(slash);
    // Drops characters just before the last separator, one at a time: "C:\docs\a.txt" is first
    // tried as "C:\doc...\a.txt".
    for (qsizetype n = slash - 1; n >= 0; --n) {
        Run kept = Line.Mid(0, n);
        kept.Append(Ellipsis);
        kept.Text += tail.Text;
        kept.Marked.insert(kept.Marked.end(), tail.Marked.begin(), tail.Marked.end());
        kept.Marked.resize(size_t(kept.Text.size()), false);
        if (L.Width(kept.Text) <= Width)
            return kept;
    }
    Run shortest;
    // Nothing fits, so the dots and the last component are returned although they are too wide.
    shortest.Append(Ellipsis);
    shortest.Text += tail.Text;
    shortest.Marked.resize(size_t(shortest.Text.size()), false);
    return shortest;
}

// Draws one line with its top-left at X, Y; tabs at the layout's stops; prefix underlines.
void DrawLine(QPainter& P, const Layout& L, int X, int Y, const Run& Line, bool Text,
              bool Underlines)
{
    // Qt places text by its baseline, while callers pass the top of the line.
    const int baseline = Y + L.Metrics.ascent();
    if (Text && L.TabWidth <= 0) {
        P.drawText(QPoint(X, baseline), Line.Text);
    } else if (Text) {
        int x = X;
        const QStringList parts = Line.Text.split(u'\t');
        for (qsizetype i = 0; i < parts.size(); ++i) {
            if (i > 0) {
                // x moves past the previous part and then to the next stop. Stops are counted from
                // X, the line's start, as in Layout::Width, so the drawn text matches the measured
                // width.
                x += L.Metrics.horizontalAdvance(parts[i - 1]);
                x = X + ((x - X) / L.TabWidth + 1) * L.TabWidth;
            }
            P.drawText(QPoint(x, baseline), parts[i]);
        }
    }
    if (!Underlines)
        return;
    // Underlines are drawn separately from the text, so they can appear without it. Each is a bar
    // in the pen's colour, at least one pixel high.
    for (qsizetype i = 0; i < Line.Text.size(); ++i)
        if (Line.Marked[size_t(i)]) {
            const int left = X + L.Width(Line.Text.left(i));
            // The character is measured from its place in the line, since the width of a tab
            // depends on where it starts.
            const int width = L.Width(Line.Text.mid(i, 1), left - X);
            P.fillRect(QRect(left, baseline + L.Metrics.underlinePos(), width,
                             std::max(1, L.Metrics.lineWidth())),
                       P.pen().color());
        }
}

// Takes the width of 'x' as the average; default tab stops in DrawTextEx are multiples of it.
int AverageCharWidth(const QFontMetrics& M)
{
    return M.horizontalAdvance(u'x');
}

// Setting a painter's font makes Qt look the font engine up again, which costs about as much as
// drawing a short text. Our own painter keeps the font from call to call (set before the text
// call saves the painter); a caller's painter gets its font back with the state (set after).
void SetFontBeforeSave(const Dc& D, QPainter& P, const QFont& Font)
{
    if (!D.External && P.font() != Font)
        P.setFont(Font);
}
void SetFontAfterSave(const Dc& D, QPainter& P, const QFont& Font)
{
    if (D.External)
        P.setFont(Font);
}

} // namespace

// Most values are measured from the font TextFont picks for this DC, so they are in its device
// pixels. The character set is the one asked for, taken from the LOGFONT.
BOOL GetTextMetrics(HDC Handle, TEXTMETRIC* Metrics)
{
    Dc* d = FindDc(Handle);
    if (!d || !Metrics)
        return FALSE;
    const gdi::Font& font = CurrentFont(*d);
    const QFont& qtFont = TextFont(*d);
    const QFontMetrics m(qtFont);
    TEXTMETRIC tm;
    tm.tmAscent = m.ascent();
    tm.tmDescent = m.descent();
    tm.tmHeight = m.ascent() + m.descent();
    // Internal leading is the part of the height beyond the em size: a height of 15 for a 12 pixel
    // font gives 3.
    tm.tmInternalLeading = std::max(0, tm.tmHeight - qtFont.pixelSize());
    tm.tmExternalLeading = std::max(0, m.leading());
    tm.tmAveCharWidth = AverageCharWidth(m);
    tm.tmMaxCharWidth = m.maxWidth();
    tm.tmWeight = qtFont.weight();
    tm.tmItalic = qtFont.italic();
    tm.tmUnderlined = qtFont.underline();
    tm.tmStruckOut = qtFont.strikeOut();
    // Despite its name, TMPF_FIXED_PITCH is set for fonts of variable pitch, as in the Windows
    // API.
    tm.tmPitchAndFamily = qtFont.fixedPitch() ? 0 : TMPF_FIXED_PITCH;
    tm.tmCharSet = font.Log.lfCharSet;
    *Metrics = tm;
    return TRUE;
}

BOOL GetTextExtentPoint32(HDC Handle, const QString& Text, TSize* Size)
{
    Dc* d = FindDc(Handle);
    if (!d || !Size)
        return FALSE;
    const QFontMetrics m(TextFont(*d));
    *Size = TSize(m.horizontalAdvance(Text), m.ascent() + m.descent());
    return TRUE;
}

BOOL TextOut(HDC Dc, int X, int Y, const QString& Text)
{
    return ExtTextOut(Dc, X, Y, 0, nullptr, Text);
}

BOOL ExtTextOut(HDC Handle, int X, int Y, UINT Options, const TRect* Rect, const QString& Text,
                const int* Dx)
{
    Dc* d = FindDc(Handle);
    QPainter* p = d ? Prepare(*d) : nullptr;
    if (!p)
        return FALSE;
    const gdi::Font& font = CurrentFont(*d);
    const QFont& qtFont = TextFont(*d);
    const QFontMetrics m(qtFont);
    const UINT align = d->State.TextAlign;
    // TA_CENTER contains the bits of TA_RIGHT, so the masked value has to be compared as a whole;
    // testing single bits would confuse the two. The same holds for TA_BASELINE and TA_BOTTOM
    // below.
    const int horizontal = align & TA_CENTER;
    // The text's own background lies inside a clipping rectangle already filled in the same
    // colour: drawing it again would change nothing.
    const bool clippedToFilledRect = Rect && (Options & ETO_OPAQUE) && (Options & ETO_CLIPPED);
    const bool fillBackground = d->State.BkMode == OPAQUE && !clippedToFilledRect;
    // Measuring shapes the text once more than drawing it: only when something needs the width.
    int width = 0;
    // Dx gives the advance of each character and must have as many entries as Text has characters.
    // Their sum replaces the measured width.
    if (Dx)
        for (qsizetype i = 0; i < Text.size(); ++i)
            width += Dx[i];
    else if ((align & TA_UPDATECP) || horizontal != TA_LEFT || fillBackground)
        width = m.horizontalAdvance(Text);
    const int height = m.ascent() + m.descent();
    // With TA_UPDATECP the DC's current position takes the place of the X and Y passed in.
    if (align & TA_UPDATECP) {
        X = d->State.Position.x;
        Y = d->State.Position.y;
        d->State.Position.x += width;
    }

    SetFontBeforeSave(*d, *p, qtFont);
    p->save();
    // The rectangle is filled and the clip set before the translation and rotation below, so both
    // stay upright in the DC's coordinates when the text is turned.
    if (Rect && (Options & ETO_OPAQUE))
        p->fillRect(Rect->ToQRect(), DeviceColor(*d, d->State.BkColor));
    if (Rect && (Options & ETO_CLIPPED))
        p->setClipRect(Rect->ToQRect(), Qt::IntersectClip);
    p->translate(X, Y);
    // Escapement is in tenths of a degree counter-clockwise, while QPainter turns clockwise, hence
    // the sign: 900 becomes rotate(-90). Full turns are skipped.
    if (font.Log.lfEscapement % 3600 != 0)
        p->rotate(-font.Log.lfEscapement / 10.0);
    // From here on, coordinates are relative to the reference point, so alignment is a shift from
    // 0 and a rotation turns the text about that point. A width of 50 gives -25 when centred and
    // -50 when right-aligned.
    const int left = horizontal == TA_CENTER ? -width / 2 : horizontal == TA_RIGHT ? -width : 0;
    const int vertical = align & TA_BASELINE;
    const int top = vertical == TA_BASELINE ? -m.ascent() : vertical == TA_BOTTOM ? -height : 0;
    if (fillBackground)
        p->fillRect(QRect(left, top, width, height), DeviceColor(*d, d->State.BkColor));
    SetFontAfterSave(*d, *p, qtFont);
    p->setPen(DeviceColor(*d, d->State.TextColor));
    if (!Dx) {
        p->drawText(QPoint(left, top + m.ascent()), Text);
    } else {
        // Each character is drawn by itself at the sum of the advances before it, so Qt's own
        // spacing plays no part.
        int x = left;
        for (qsizetype i = 0; i < Text.size(); ++i) {
            p->drawText(QPoint(x, top + m.ascent()), QString(Text[i]));
            x += Dx[i];
        }
    }
    p->restore();
    return TRUE;
}

int DrawText(HDC Dc, const QString& Text, TRect* Rect, UINT Format)
{
    return DrawTextEx(Dc, Text, Rect, Format, nullptr);
}

// Strips prefixes, splits into paragraphs, wraps and shortens the lines, and then either measures
// them into Rect or draws them. Both outcomes use the same lines, so a rectangle from DT_CALCRECT
// matches a later drawing with the same width and flags.
int DrawTextEx(HDC Handle, const QString& Text, TRect* Rect, UINT Format, DRAWTEXTPARAMS* Params)
{
    Dc* d = FindDc(Handle);
    if (!d || !Rect)
        return 0;
    const gdi::Font& font = CurrentFont(*d);
    const QFont& qtFont = TextFont(*d);
    Layout layout{QFontMetrics(qtFont)};
    int tabChars = 8;
    // With DT_TABSTOP the second byte of Format holds the tab length, not flags. It has to be
    // cleared once read: a length of 4 is 0x400, which is also DT_CALCRECT.
    if (Format & DT_TABSTOP) {
        tabChars = int((Format >> 8) & 0xFF);
        Format &= ~0xFF00u;
    }
    if (Params && Params->iTabLength > 0)
        tabChars = Params->iTabLength;
    // The minimum of 1 matters for a tab length of 0, since a TabWidth of 0 means that tabs are
    // not expanded.
    if (Format & DT_EXPANDTABS)
        layout.TabWidth = std::max(1, tabChars * AverageCharWidth(layout.Metrics));
    const int leftMargin = Params ? Params->iLeftMargin : 0;
    const int rightMargin = Params ? Params->iRightMargin : 0;
    // The margins narrow the box used for wrapping and alignment; clipping further down still uses
    // the full Rect.
    const TRect box(Rect->left + leftMargin, Rect->top, Rect->right - rightMargin, Rect->bottom);
    const bool singleLine = Format & DT_SINGLELINE;

    std::vector<Run> lines;
    for (const Run& paragraph :
         SplitParagraphs(StripPrefixes(Text, Format & DT_NOPREFIX), singleLine)) {
        if ((Format & DT_WORDBREAK) && !singleLine)
            WrapLine(paragraph, layout, box.Width(), lines);
        else
            lines.push_back(paragraph);
    }
    const bool ellipsis = Format & (DT_PATH_ELLIPSIS | DT_END_ELLIPSIS | DT_WORD_ELLIPSIS);
    for (Run& line : lines) {
        if (!ellipsis || layout.Width(line.Text) <= box.Width())
            continue;
        // A path ellipsis wins when several ellipsis flags are set.
        if (Format & DT_PATH_ELLIPSIS)
            line = PathEllipsis(line, layout, box.Width());
        else if (Format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS))
            line = EndEllipsis(line, layout, box.Width(), Format & DT_WORD_ELLIPSIS);
    }
    // Counts the text as passed in, with its prefixes and line breaks.
    if (Params)
        Params->uiLengthDrawn = UINT(Text.size());

    const int lineHeight =
        layout.Metrics.ascent() + layout.Metrics.descent() +
        ((Format & DT_EXTERNALLEADING) ? std::max(0, layout.Metrics.leading()) : 0);
    const int textHeight = lineHeight * int(lines.size());
    // Measuring returns before Prepare, so it draws nothing and needs no painter.
    if (Format & DT_CALCRECT) {
        int widest = 0;
        for (const Run& line : lines)
            widest = std::max(widest, layout.Width(line.Text));
        // The margins are added back, as the lines were laid out without them. Left and top stay
        // where they were.
        Rect->right = Rect->left + leftMargin + widest + rightMargin;
        Rect->bottom = Rect->top + textHeight;
        return textHeight;
    }

    int y = box.top;
    // Vertical alignment applies in single-line mode; several lines start at the top. A text
    // height of 16 in a box of 30 starts 7 pixels down.
    if (singleLine && (Format & DT_VCENTER))
        y = box.top + (box.Height() - textHeight) / 2;
    else if (singleLine && (Format & DT_BOTTOM))
        y = box.bottom - textHeight;
    QPainter* p = Prepare(*d);
    if (!p)
        return 0;
    SetFontBeforeSave(*d, *p, qtFont);
    p->save();
    // Normalizing gives a rectangle with swapped edges a positive size, so it still clips to the
    // area it spans.
    if (!(Format & DT_NOCLIP))
        p->setClipRect(Rect->ToQRect().normalized(), Qt::IntersectClip);
    SetFontAfterSave(*d, *p, qtFont);
    p->setPen(DeviceColor(*d, d->State.TextColor));
    const bool drawText = !(Format & DT_PREFIXONLY);
    // DT_HIDEPREFIX removes the '&' signs without underlining anything. DT_PREFIXONLY, above,
    // draws the underlines but neither the text nor its background.
    const bool underlines = !(Format & (DT_HIDEPREFIX | DT_NOPREFIX));
    const bool fillBackground = d->State.BkMode == OPAQUE && drawText;
    const bool needsWidth = fillBackground || (Format & (DT_CENTER | DT_RIGHT));
    for (size_t i = 0; i < lines.size(); ++i) {
        // Left-aligned text without a background needs no width, which saves measuring each line
        // again.
        const int width = needsWidth ? layout.Width(lines[i].Text) : 0;
        int x = box.left;
        if (Format & DT_CENTER)
            x = box.left + (box.Width() - width) / 2;
        else if (Format & DT_RIGHT)
            x = box.right - width;
        const int top = y + int(i) * lineHeight;
        // A turned font turns each line about its starting point; the layout stays unturned.
        p->save();
        // The line is drawn at 0, 0 after this move. The state saved for each line keeps one
        // line's move and turn from adding to the next.
        p->translate(x, top);
        if (font.Log.lfEscapement % 3600 != 0)
            p->rotate(-font.Log.lfEscapement / 10.0);
        if (fillBackground)
            p->fillRect(QRect(0, 0, width, lineHeight), DeviceColor(*d, d->State.BkColor));
        DrawLine(*p, layout, 0, 0, lines[i], drawText, underlines);
        p->restore();
    }
    p->restore();
    // For centred or bottom-aligned text the result runs from the top of Rect to the bottom of the
    // text: a start 7 pixels down and a height of 16 give 23. Otherwise it is the text height.
    const bool offsetResult = singleLine && (Format & (DT_VCENTER | DT_BOTTOM));
    return offsetResult ? y - Rect->top + textHeight : textHeight;
}
