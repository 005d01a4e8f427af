/*
 * Presents the paragraphs of a rich text document as a string list. Reads and edits go straight to
 * the document, so there is no second copy of the lines to keep in step. The document may end in
 * an empty paragraph that the count leaves out, and the index checks here follow from that
 * difference.
 */
#include "grid/print/rich_edit_strings.h"

#include "platform/rtl/exceptions.h"
#include "platform/rtl/stream.h"
#include "platform/rtl/type_registry.h"

LT_BEGIN_CLASS(TRichEditStrings, TStrings)
LT_END_CLASS

TRichEditStrings::TRichEditStrings() : FDocument(std::make_unique<TRichTextDocument>()) {}

TRichEditStrings::~TRichEditStrings() = default;

void TRichEditStrings::Assign(TPersistent* Source)
{
    auto* source = ObjectAs<TStrings>(Source);
    if (!source) {
        TStrings::Assign(Source);
        return;
    }
    // The rewind is needed because LoadFromStream reads from the current position, which is the
    // end after saving.
    TMemoryStream stream;
    source->SaveToStream(&stream);
    stream.Seek(0, soBeginning);
    LoadFromStream(&stream);
}

void TRichEditStrings::DefineProperties(TFiler* Filer)
{
    (void)Filer;
}

// The limit is the paragraph count, not GetCount, so the uncounted empty last paragraph can still
// be read.
QString TRichEditStrings::Get(int Index) const
{
    if (Index < 0 || Index >= FDocument->ParagraphCount())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    return FDocument->Paragraph(Index);
}

// Paragraphs "a", "b" and "" count as 2, and a lone empty paragraph as 0. The document must hold
// at least one paragraph for this lookup.
int TRichEditStrings::GetCount() const
{
    const int count = FDocument->ParagraphCount();
    return FDocument->Paragraph(count - 1).isEmpty() ? count - 1 : count;
}

// An index out of range is ignored here, whereas Get raises.
void TRichEditStrings::Put(int Index, const QString& S)
{
    if (Index >= 0 && Index < FDocument->ParagraphCount())
        FDocument->ReplaceParagraph(Index, S);
}

void TRichEditStrings::Insert(int Index, const QString& S)
{
    if (Index < 0)
        return;
    // With "a", "b" and "" the list counts 2, so adding at index 2 takes the first branch and
    // lands before the empty paragraph. With just "a" and "b" index 2 equals the paragraph count
    // and appends.
    const int paragraphs = FDocument->ParagraphCount();
    if (Index < paragraphs)
        FDocument->InsertParagraph(Index, S);
    else if (Index == paragraphs && !FDocument->Paragraph(Index - 1).isEmpty())
        FDocument->InsertParagraph(Index, S);
}

void TRichEditStrings::Delete(int Index)
{
    if (Index >= 0 && Index < FDocument->ParagraphCount())
        FDocument->DeleteParagraph(Index);
}

void TRichEditStrings::Clear()
{
    FDocument->Clear();
}

void TRichEditStrings::LoadFromStream(TStream* Stream)
{
    const int64_t size = Stream->Size() - Stream->Position();
    // A position past the end gives a negative size, which becomes an empty buffer; a short read
    // is cut to what arrived.
    QByteArray bytes(qsizetype(std::max<int64_t>(size, 0)), Qt::Uninitialized);
    bytes.truncate(qsizetype(Stream->Read(bytes.data(), bytes.size())));
    // A broken RTF document is refused, not shown as its source text.
    const bool loaded =
        bytes.startsWith("{\\rtf") ? FDocument->LoadRtf(bytes) : FDocument->LoadPlainText(bytes);
    if (!loaded)
        throw EOutOfResources(QStringLiteral("Failed to Load Stream"));
}

void TRichEditStrings::SaveToStream(TStream* Stream) const
{
    const QByteArray bytes = FDocument->SaveRtf();
    Stream->WriteBuffer(bytes.constData(), bytes.size());
}
