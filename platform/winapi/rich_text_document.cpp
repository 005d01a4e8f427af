/*
 * Holds a formatted text in one QTextDocument, where each paragraph is a block, and edits it
 * through short-lived cursors. Loading checks the input before the held text is touched, and
 * saving hands the document to the RTF writer. For output the same document is laid out at the
 * width of a rectangle, and whole lines are measured and, if asked, painted from a given character
 * on. A caller pages through the text by passing the Next of one call as the From of the following
 * one.
 */
#include "platform/winapi/rich_text_document.h"

#include "platform/winapi/detail/gdi_objects.h"
#include "platform/winapi/detail/rich_text_rtf.h"

#include <QAbstractTextDocumentLayout>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

namespace {

// A text with a control character other than these is taken for binary data.
bool IsTextCharacter(QChar C)
{
    return C >= QChar(0x20) || C == u'\t' || C == u'\n' || C == u'\r' || C == u'\f';
}

// Selects the paragraph's characters but not its break, so replacing the selection cannot join it
// to the next paragraph.
QTextCursor ParagraphCursor(QTextDocument& Document, int Index)
{
    QTextCursor cursor(Document.findBlockByNumber(Index));
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    return cursor;
}

} // namespace

TRichTextDocument::TRichTextDocument() : FDocument(std::make_unique<QTextDocument>())
{
    FDocument->setUndoRedoEnabled(false);
    // Qt's default margin would shift the text inside the rectangle and narrow its lines.
    FDocument->setDocumentMargin(0);
}

// Defined here because unique_ptr needs the complete QTextDocument, which the header only
// declares.
TRichTextDocument::~TRichTextDocument() = default;

int TRichTextDocument::ParagraphCount() const
{
    return FDocument->blockCount();
}

QString TRichTextDocument::Paragraph(int Index) const
{
    return FDocument->findBlockByNumber(Index).text();
}

void TRichTextDocument::ReplaceParagraph(int Index, const QString& Text)
{
    QTextCursor cursor = ParagraphCursor(*FDocument, Index);
    QTextCursor first(FDocument->findBlockByNumber(Index));
    // charFormat() answers for the character before the cursor; one step in, that is the
    // paragraph's first.
    first.movePosition(QTextCursor::NextCharacter);
    cursor.insertText(Text, first.charFormat());
}

void TRichTextDocument::InsertParagraph(int Index, const QString& Text)
{
    if (Index < ParagraphCount()) {
        QTextCursor cursor(FDocument->findBlockByNumber(Index));
        // The text first joins the old paragraph, then the break splits them: "X" put before "B"
        // gives "XB", then "X" and "B".
        cursor.insertText(Text);
        cursor.insertBlock();
        return;
    }
    QTextCursor cursor(FDocument->lastBlock());
    cursor.movePosition(QTextCursor::EndOfBlock);
    cursor.insertBlock();
    cursor.insertText(Text);
}

void TRichTextDocument::DeleteParagraph(int Index)
{
    const QTextBlock block = FDocument->findBlockByNumber(Index);
    QTextCursor cursor(block);
    if (block.next().isValid()) {
        cursor.setPosition(block.next().position(), QTextCursor::KeepAnchor);
    } else if (block.previous().isValid()) {
        // The last paragraph goes with the break before it.
        cursor.setPosition(block.previous().position() + block.previous().length() - 1);
        // A block's length counts its break: with "abc" at position 0 the cursor stands at 0 + 4 -
        // 1 = 3, so the selection takes that break and the last paragraph.
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    } else {
        // A document keeps at least one block, so the only paragraph is just emptied.
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    }
    cursor.removeSelectedText();
}

void TRichTextDocument::Clear()
{
    FDocument->clear();
}

int TRichTextDocument::Length() const
{
    // Qt counts the final paragraph's break too; an empty document has 1 character and so length
    // 0.
    return FDocument->characterCount() - 1;
}

bool TRichTextDocument::LoadRtf(const QByteArray& Bytes)
{
    // The reader clears and fills its target before it can meet a fault further on, so a trial run
    // on a scratch document decides whether the real one is touched.
    QTextDocument scratch;
    scratch.setDefaultFont(FDocument->defaultFont());
    if (!ReadRtf(Bytes, scratch))
        return false;
    ReadRtf(Bytes, *FDocument);
    return true;
}

bool TRichTextDocument::LoadPlainText(const QByteArray& Bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder.decode(Bytes);
    if (decoder.hasError() || !std::all_of(text.cbegin(), text.cend(), IsTextCharacter))
        return false;
    // CR LF has to go first, or each pair would become two breaks.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
    // A final break ends the last paragraph and starts no new one: "a\n" is one paragraph, "a\n\n"
    // is two.
    if (text.endsWith(u'\n'))
        text.chop(1);
    FDocument->setPlainText(text);
    return true;
}

QByteArray TRichTextDocument::SaveRtf() const
{
    return WriteRtf(*FDocument);
}

int TRichTextDocument::ReplaceAll(const QString& Search, const QString& Replacement)
{
    if (Search.isEmpty())
        return 0;
    int count = 0;
    QTextCursor from(FDocument.get());
    for (;;) {
        QTextCursor match = FDocument->find(Search, from);
        if (match.isNull())
            return count;
        QTextCursor first(FDocument.get());
        first.setPosition(match.selectionStart() + 1);
        match.insertText(Replacement, first.charFormat());
        // The search goes on after the replacement, which is never searched itself.
        from = match;
        ++count;
    }
}

TRichTextDocument::TPagePart TRichTextDocument::FormatRange(HDC Dc, const TRect& Rect, int From,
                                                            bool Render)
{
    gdi::Dc* dc = gdi::FindDc(Dc);
    QPainter* painter = dc ? gdi::Prepare(*dc) : nullptr;
    if (!painter || Rect.IsEmpty())
        return {From, 0};
    QAbstractTextDocumentLayout* layout = FDocument->documentLayout();
    // The layout measures on the page's device only for this call: a page or printer freed
    // after the run would otherwise be measured on by the next edit of the text.
    struct TDeviceScope {
        QAbstractTextDocumentLayout* Layout;
        ~TDeviceScope() { Layout->setPaintDevice(nullptr); }
    } deviceScope{layout};
    layout->setPaintDevice(painter->device());
    // This breaks the text into lines with the metrics of the paint device, which therefore has to
    // be set before.
    FDocument->setTextWidth(Rect.Width());
    // Lines are taken whole from the one holding From while they fit in the height.
    qreal startY = -1;
    qreal endY = 0;
    int next = Length();
    for (QTextBlock block = FDocument->findBlock(From); block.isValid() && next == Length();
         block = block.next()) {
        const QTextLayout* lines = block.layout();
        const qreal blockTop = layout->blockBoundingRect(block).top();
        for (int i = 0; i < lines->lineCount(); ++i) {
            const QTextLine line = lines->lineAt(i);
            const int lineEnd = block.position() + line.textStart() + line.textLength();
            // A wrapped line covering 0 to 10 ends at From = 10 and belongs to the previous part;
            // an empty paragraph at From has the same end but is still to come.
            if (lineEnd < From || (lineEnd == From && line.textLength() > 0))
                continue;
            const qreal top = blockTop + line.y();
            if (startY < 0)
                startY = top;
            // Height counts from the first line taken. With startY 300 and a height of 100, a line
            // ending at 400 fits and the next one starts the following part.
            if (blockTop + line.y() + line.height() - startY > Rect.Height()) {
                next = block.position() + line.textStart();
                break;
            }
            endY = top + line.height();
        }
    }
    if (startY < 0)
        return {Length(), 0};
    const int height = int(std::ceil(endY - startY));
    if (Render && height > 0) {
        painter->save();
        // Brings the first line taken to the top of Rect: startY 300 and top 50 shift the drawing
        // by -250.
        painter->translate(Rect.left, Rect.top - startY);
        const QRectF clip(0, startY, Rect.Width(), endY - startY);
        painter->setClipRect(clip, Qt::IntersectClip);
        QAbstractTextDocumentLayout::PaintContext context;
        // The layout draws every line that touches its clip: the lines just above and below the
        // range touch its edges, and their text would reach the page although clipped away.
        context.clip = clip.adjusted(0, 0.5, 0, -0.5);
        context.palette.setColor(QPalette::Text, Qt::black);
        layout->draw(painter, context);
        painter->restore();
    }
    return {next, height};
}
