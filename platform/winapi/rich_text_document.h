#pragma once
// TRichTextDocument: formatted text in paragraphs (alignment; font face, size, bold, italic,
// underline and colour per run) that reads and writes RTF, finds and replaces text keeping the
// formatting, and lays itself out page by page into a rectangle of a DC, so a long text can
// continue on the next printed page.
#include "platform/winapi/types.h"

#include <QByteArray>
#include <QString>
#include <memory>

class QTextDocument;

class TRichTextDocument {
public:
    TRichTextDocument();
    TRichTextDocument(const TRichTextDocument&) = delete;
    TRichTextDocument& operator=(const TRichTextDocument&) = delete;
    ~TRichTextDocument();

    // Paragraphs; an empty document has one empty paragraph.
    int ParagraphCount() const;
    QString Paragraph(int Index) const;
    // Replaces the paragraph's characters; it keeps the formatting of its first one.
    void ReplaceParagraph(int Index, const QString& Text);
    // A new paragraph before paragraph Index, or after the last one when Index is the count.
    void InsertParagraph(int Index, const QString& Text);
    void DeleteParagraph(int Index);
    void Clear();
    int Length() const;

    // False (and the document unchanged) when Bytes is not RTF this reader can take: not starting
    // with "{\rtf", unbalanced, or nested deeper than it follows.
    bool LoadRtf(const QByteArray& Bytes);
    // False (unchanged) for bytes that are not text: not UTF-8, or holding control characters
    // other than tab, form feed and the line breaks. CR, LF and CR LF all end a paragraph.
    bool LoadPlainText(const QByteArray& Bytes);
    QByteArray SaveRtf() const;

    // Replaces every match of Search (letter case ignored, also inside words) in one pass from the
    // start; a replacement is never searched again. Each replacement takes the formatting of the
    // first character it replaces. Answers the number replaced.
    int ReplaceAll(const QString& Search, const QString& Replacement);

    // One page's share of the text from character From, laid out in Rect (logical units of Dc,
    // taken as the device's pixels). Next is the first character that did not fit (Length() when
    // everything did); Height is the height used; Next == From when not even one line fits.
    struct TPagePart {
        int Next = 0;
        int Height = 0;
    };
    TPagePart FormatRange(HDC Dc, const TRect& Rect, int From, bool Render);

    QTextDocument* Document() const { return FDocument.get(); }

private:
    std::unique_ptr<QTextDocument> FDocument;
};
