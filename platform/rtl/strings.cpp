/*
 * Builds a full string-list interface on a few storage operations supplied by descendants, such as
 * Get, GetCount, Insert, Delete and Clear. Line text, delimited text and streamed properties are
 * read by clearing the list and adding items one at a time, and written by walking the items in
 * order. By default Add goes through AddObject and InsertObject to Insert and PutObject, so a
 * descendant can step in at any of these levels. Edits made of several steps hold a TUpdateScope,
 * and nested batches are counted so that SetUpdateState hears only of the outermost start and end.
 */
#include "platform/rtl/strings.h"

#include "platform/rtl/collation.h"
#include "platform/rtl/detail/update_scope.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/list.h"
#include "platform/rtl/stream.h"

#include <QStringDecoder>
#include <algorithm>

LT_DEFINE_CLASS(TStrings, TPersistent)

namespace {

// Spaces and control characters end an unquoted item and are skipped between items.
bool IsBlank(QChar C)
{
    // Covers every code unit up to U+0020, tabs and line breaks included; a no-break space is not
    // blank.
    return C.unicode() <= u' ';
}

// Reads a quoted item starting at the opening quote; doubled quotes stand for one. Without a
// closing quote the item runs to the end.
QString ExtractQuoted(const QString& Value, qsizetype& P, QChar Quote)
{
    QString Result;
    // For "a""b",c the result is a"b and P stops on the comma. P ends just past the closing quote,
    // or at the end of Value when there is none.
    for (++P; P < Value.size(); ++P) {
        if (Value[P] == Quote) {
            if (P + 1 < Value.size() && Value[P + 1] == Quote) {
                // Steps over the first quote of the pair, so the append below adds the second one
                // just once.
                ++P;
            } else {
                ++P;
                return Result;
            }
        }
        Result += Value[P];
    }
    return Result;
}

} // namespace

int TStrings::Add(const QString& S)
{
    return AddObject(S, nullptr);
}

int TStrings::AddObject(const QString& S, TObject* AObject)
{
    const int Index = GetCount();
    InsertObject(Index, S, AObject);
    return Index;
}

// The PutObject of this class does nothing, so a storage that does not override it drops the
// object.
void TStrings::InsertObject(int Index, const QString& S, TObject* AObject)
{
    Insert(Index, S);
    PutObject(Index, AObject);
}

void TStrings::AddStrings(TStrings* Strings)
{
    TUpdateScope<TStrings> Update(*this);
    for (int I = 0; I < Strings->Count(); ++I)
        AddObject(Strings->Strings(I), Strings->Objects(I));
}

void TStrings::Assign(TPersistent* Source)
{
    // A source that is not a TStrings is left to the inherited Assign. From another list the
    // separators are copied along with the strings, and the objects are shared as pointers.
    TStrings* Other = ObjectAs<TStrings>(Source);
    if (!Other) {
        TPersistent::Assign(Source);
        return;
    }
    if (Other == this)
        return; // clearing first would lose the very strings to be copied
    TUpdateScope<TStrings> Update(*this);
    Clear();
    FDelimiter = Other->FDelimiter;
    FQuoteChar = Other->FQuoteChar;
    FNameValueSeparator = Other->FNameValueSeparator;
    AddStrings(Other);
}

void TStrings::Exchange(int Index1, int Index2)
{
    // All four values are read before the first Put, which would overwrite one of them.
    const QString String1 = Get(Index1);
    const QString String2 = Get(Index2);
    TObject* Object1 = GetObject(Index1);
    TObject* Object2 = GetObject(Index2);
    TUpdateScope<TStrings> Update(*this);
    Put(Index1, String2);
    PutObject(Index1, Object2);
    Put(Index2, String1);
    PutObject(Index2, Object1);
}

void TStrings::Move(int CurIndex, int NewIndex)
{
    if (CurIndex == NewIndex)
        return;
    CheckListIndex(NewIndex, GetCount()); // before deleting, so a bad target loses nothing
    const QString S = Get(CurIndex);
    TObject* AObject = GetObject(CurIndex);
    TUpdateScope<TStrings> Update(*this);
    // NewIndex counts positions after the removal: moving 0 to 2 in a, b, c gives b, c, a.
    Delete(CurIndex);
    InsertObject(NewIndex, S, AObject);
}

bool TStrings::Equals(TStrings* Strings) const
{
    // Compares the strings exactly, unlike IndexOf, which goes through CompareStrings; objects and
    // separators are ignored.
    if (GetCount() != Strings->GetCount())
        return false;
    for (int I = 0; I < GetCount(); ++I)
        if (Get(I) != Strings->Get(I))
            return false;
    return true;
}

int TStrings::IndexOf(const QString& S) const
{
    for (int I = 0; I < GetCount(); ++I)
        if (CompareStrings(Get(I), S) == 0)
            return I;
    return -1;
}

int TStrings::IndexOfName(const QString& Name) const
{
    for (int I = 0; I < GetCount(); ++I) {
        const QString S = Get(I);
        const qsizetype P = S.indexOf(FNameValueSeparator);
        // Items without a separator have no name and are passed over, so even an empty Name does
        // not match them.
        if (P >= 0 && CompareStrings(S.left(P), Name) == 0)
            return I;
    }
    return -1;
}

int TStrings::IndexOfObject(TObject* AObject) const
{
    for (int I = 0; I < GetCount(); ++I)
        if (GetObject(I) == AObject)
            return I;
    return -1;
}

void TStrings::BeginUpdate()
{
    // The storage hears of the batch before it counts, so that it can still tell its listeners.
    if (FUpdateCount == 0)
        SetUpdateState(true);
    ++FUpdateCount;
}

void TStrings::EndUpdate()
{
    // Each BeginUpdate needs its own EndUpdate; the storage is told only when the count returns to
    // 0.
    if (--FUpdateCount == 0)
        SetUpdateState(false);
}

void TStrings::LoadFromStream(TStream* Stream)
{
    // Takes the bytes from the current position to the end, whereas TMemoryStream::LoadFromStream
    // rewinds first.
    const int64_t Count = Stream->Size() - Stream->Position();
    QByteArray Bytes(qsizetype(std::max<int64_t>(Count, 0)), Qt::Uninitialized);
    Stream->ReadBuffer(Bytes.data(), Bytes.size());
    // Stateless makes a character cut off at the end of the bytes an error instead of leaving it
    // pending for a next call.
    QStringDecoder Decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString Decoded = Decoder.decode(Bytes);
    // Checked before SetText, so invalid input leaves the list as it was.
    if (Decoder.hasError())
        throw EReadError(QStringLiteral("The text is not valid UTF-8"));
    SetText(Decoded);
}

void TStrings::SaveToStream(TStream* Stream) const
{
    const QByteArray Bytes = Text().toUtf8();
    Stream->WriteBuffer(Bytes.constData(), Bytes.size());
}

void TStrings::LoadFromFile(const QString& FileName)
{
    TFileStream Stream(FileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(&Stream);
}

void TStrings::SaveToFile(const QString& FileName) const
{
    TFileStream Stream(FileName, fmCreate);
    SaveToStream(&Stream);
}

QString TStrings::Text() const
{
    // The last line gets a line feed too, which keeps an empty list (no text) apart from a list of
    // one empty string (a single line feed).
    QString Result;
    for (int I = 0; I < GetCount(); ++I) {
        Result += Get(I);
        Result += QLatin1Char('\n');
    }
    return Result;
}

void TStrings::SetText(const QString& Value)
{
    TUpdateScope<TStrings> Update(*this);
    Clear();
    qsizetype P = 0;
    while (P < Value.size()) {
        const qsizetype Start = P;
        while (P < Value.size() && Value[P] != u'\n' && Value[P] != u'\r')
            ++P;
        Add(Value.mid(Start, P - Start));
        // A CR, an LF or a CR LF pair ends one line, so the pair must be consumed together or it
        // would add an empty item. A break at the very end adds no further item.
        if (P < Value.size() && Value[P] == u'\r')
            ++P;
        if (P < Value.size() && Value[P] == u'\n')
            ++P;
    }
}

QString TStrings::QuotedItem(const QString& S, QChar Quote, QChar Delim) const
{
    // An empty item is quoted because a list holding just that item would otherwise join to an
    // empty text, which SplitItems reads as no items. Blanks force quotes because they end an
    // unquoted item.
    const bool NeedsQuotes = S.isEmpty() || std::any_of(S.begin(), S.end(), [&](QChar C) {
                                 return IsBlank(C) || C == Quote || C == Delim;
                             });
    if (!NeedsQuotes)
        return S;
    QString Doubled = S;
    // With a double quote as Quote, the item a"b is written as "a""b", the form ExtractQuoted
    // undoes.
    Doubled.replace(Quote, QString(2, Quote));
    return Quote + Doubled + Quote;
}

QString TStrings::JoinItems(QChar Delim, QChar Quote) const
{
    QString Result;
    for (int I = 0; I < GetCount(); ++I) {
        if (I > 0)
            Result += Delim;
        Result += QuotedItem(Get(I), Quote, Delim);
    }
    return Result;
}

void TStrings::SplitItems(const QString& Value, QChar Delim, QChar Quote)
{
    TUpdateScope<TStrings> Update(*this);
    Clear();
    qsizetype P = 0;
    auto SkipBlanks = [&] {
        while (P < Value.size() && IsBlank(Value[P]))
            ++P;
    };
    SkipBlanks();
    // Blanks separate items as the delimiter does: with a comma as Delim, a b,"c d", gives a, b, c
    // d and an empty item. In a,,b the second comma starts an item of no length, which adds an
    // empty string; the comma is then consumed below, so the loop still advances.
    while (P < Value.size()) {
        if (Value[P] == Quote) {
            Add(ExtractQuoted(Value, P, Quote));
        } else {
            const qsizetype Start = P;
            while (P < Value.size() && !IsBlank(Value[P]) && Value[P] != Delim)
                ++P;
            Add(Value.mid(Start, P - Start));
        }
        // When Delim is itself a blank it is swallowed here, so a run of such delimiters separates
        // only once and leaves no empty items.
        SkipBlanks();
        if (P < Value.size() && Value[P] == Delim) {
            ++P;
            SkipBlanks();
            if (P == Value.size())
                Add(QString()); // a delimiter at the end leaves one empty item after it
        }
    }
}

QString TStrings::CommaText() const
{
    return JoinItems(QLatin1Char(','), QLatin1Char('"'));
}

void TStrings::SetCommaText(const QString& Value)
{
    SplitItems(Value, QLatin1Char(','), QLatin1Char('"'));
}

QString TStrings::DelimitedText() const
{
    return JoinItems(FDelimiter, FQuoteChar);
}

void TStrings::SetDelimitedText(const QString& Value)
{
    SplitItems(Value, FDelimiter, FQuoteChar);
}

QString TStrings::Names(int Index) const
{
    const QString S = Get(Index);
    const qsizetype P = S.indexOf(FNameValueSeparator);
    return P >= 0 ? S.left(P) : QString();
}

// An empty result means either that no item has the name or that nothing follows its separator;
// IndexOfName tells the two apart.
QString TStrings::Values(const QString& Name) const
{
    const int Index = IndexOfName(Name);
    return Index >= 0 ? ValueFromIndex(Index) : QString();
}

void TStrings::SetValues(const QString& Name, const QString& Value)
{
    // Only the first item with this name is changed or removed. An empty Value deletes it, and
    // does nothing if the name is absent.
    const int Index = IndexOfName(Name);
    if (Value.isEmpty()) {
        if (Index >= 0)
            Delete(Index);
    } else if (Index < 0) {
        Add(Name + FNameValueSeparator + Value);
    } else {
        // The whole item is rewritten, so the spelling of Name given here replaces the stored one.
        // A sorted TStringList refuses Put with EListError.
        Put(Index, Name + FNameValueSeparator + Value);
    }
}

QString TStrings::ValueFromIndex(int Index) const
{
    const QString S = Get(Index);
    const qsizetype P = S.indexOf(FNameValueSeparator);
    // Only the first separator splits the item: with = as separator, a=b=c has the value b=c.
    return P >= 0 ? S.mid(P + 1) : QString();
}

void TStrings::SetValueFromIndex(int Index, const QString& Value)
{
    // Deleting moves the later items down by one, which matters to a caller looping over indexes.
    if (Value.isEmpty())
        Delete(Index);
    else
        Put(Index, Names(Index) + FNameValueSeparator + Value);
}

TObject* TStrings::GetObject(int Index) const
{
    (void)Index;
    return nullptr;
}

void TStrings::Put(int Index, const QString& S)
{
    // Fetched first, because Delete removes the item together with its object.
    TObject* AObject = GetObject(Index);
    TUpdateScope<TStrings> Update(*this);
    Delete(Index);
    InsertObject(Index, S, AObject);
}

void TStrings::PutObject(int Index, TObject* AObject)
{
    (void)Index;
    (void)AObject;
}

int TStrings::CompareStrings(const QString& S1, const QString& S2) const
{
    // Serves IndexOf and IndexOfName; TStringList overrides it to follow its CaseSensitive
    // setting.
    return AnsiCompareText(S1, S2);
}

void TStrings::DefineProperties(TFiler* Filer)
{
    // The two callbacks must mirror each other: list begin, one string per item, list end. Objects
    // are not stored, and the final argument is false for an empty list, which has nothing to
    // write.
    Filer->DefineProperty(
        QStringLiteral("Strings"),
        [this](TReader* Reader) {
            TUpdateScope<TStrings> update(*this);
            // Clearing first makes the loaded strings replace the present ones instead of
            // following them.
            Clear();
            Reader->ReadListBegin();
            while (!Reader->EndOfList())
                Add(Reader->ReadString());
            Reader->ReadListEnd();
        },
        [this](TWriter* Writer) {
            Writer->WriteListBegin();
            for (int i = 0; i < Count(); ++i)
                Writer->WriteString(Strings(i));
            Writer->WriteListEnd();
        },
        Count() > 0);
}
