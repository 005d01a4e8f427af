#pragma once
// TStrings: a list of strings, each with an optional object, over a storage that descendants
// provide (TStringList, the items of a list box...). Everything here is written in terms of
// Get/Put/Insert/Delete so that every storage gets the same text forms and name=value access.
//
// Text: reading puts "\n" after every line (the last one too), as files on this system end
// their lines; setting accepts "\r\n", "\n" and "\r" alike, and a break at the very end makes no
// extra empty line.
#include "platform/rtl/persistent.h"

#include <QChar>
#include <QString>

class TStream;

class TStrings : public TPersistent {
    LT_DECLARE_CLASS(TStrings)
public:
    TStrings() = default;
    TStrings(const TStrings&) = delete;
    TStrings& operator=(const TStrings&) = delete;

    // Returns the index the string went to.
    virtual int Add(const QString& S);
    virtual int AddObject(const QString& S, TObject* AObject);
    void AddStrings(TStrings* Strings);
    // Copies the strings and objects of another TStrings (and its delimiters).
    void Assign(TPersistent* Source) override;
    // Streams the lines as the list property "Strings".
    void DefineProperties(TFiler* Filer) override;
    virtual void Clear() = 0;
    virtual void Delete(int Index) = 0;
    virtual void Insert(int Index, const QString& S) = 0;
    virtual void InsertObject(int Index, const QString& S, TObject* AObject);
    virtual void Exchange(int Index1, int Index2);
    virtual void Move(int CurIndex, int NewIndex);
    // Same strings in the same order, compared exactly; objects are not compared.
    bool Equals(TStrings* Strings) const;

    // Searches compare through CompareStrings: without case by default.
    virtual int IndexOf(const QString& S) const;
    int IndexOfName(const QString& Name) const;
    int IndexOfObject(TObject* AObject) const;

    // Batches changes: the storage hears SetUpdateState(true) on the outermost BeginUpdate and
    // SetUpdateState(false) on the matching EndUpdate.
    void BeginUpdate();
    void EndUpdate();
    int UpdateCount() const { return FUpdateCount; }

    // UTF-8 (a leading byte-order mark is skipped); loading reads from the stream's position to
    // its end and replaces the content.
    virtual void LoadFromStream(TStream* Stream);
    virtual void SaveToStream(TStream* Stream) const;
    void LoadFromFile(const QString& FileName);
    void SaveToFile(const QString& FileName) const;

    int Count() const { return GetCount(); }
    QString Strings(int Index) const { return Get(Index); }
    void SetStrings(int Index, const QString& S) { Put(Index, S); }
    TObject* Objects(int Index) const { return GetObject(Index); }
    void SetObjects(int Index, TObject* AObject) { PutObject(Index, AObject); }

    QString Text() const;
    void SetText(const QString& Value);
    // Items separated by commas; an item that is empty or holds a space, a comma, a quote or a
    // control character is double-quoted with its quotes doubled. Parsing splits on commas and
    // on spaces outside quotes.
    QString CommaText() const;
    void SetCommaText(const QString& Value);
    // The same rules with Delimiter and QuoteChar.
    QString DelimitedText() const;
    void SetDelimitedText(const QString& Value);
    QChar Delimiter() const { return FDelimiter; }
    void SetDelimiter(QChar Value) { FDelimiter = Value; }
    QChar QuoteChar() const { return FQuoteChar; }
    void SetQuoteChar(QChar Value) { FQuoteChar = Value; }
    void SetNameValueSeparator(QChar Value) { FNameValueSeparator = Value; }

    // The part of line Index before the separator; "" when the line has none.
    QString Names(int Index) const;
    // The part after the separator of the first line named Name; "" when there is none.
    QString Values(const QString& Name) const;
    // Sets or adds "Name=Value"; an empty Value deletes the line.
    void SetValues(const QString& Name, const QString& Value);
    QString ValueFromIndex(int Index) const;
    void SetValueFromIndex(int Index, const QString& Value);

protected:
    virtual QString Get(int Index) const = 0;
    virtual int GetCount() const = 0;
    virtual TObject* GetObject(int Index) const;
    virtual void Put(int Index, const QString& S);
    virtual void PutObject(int Index, TObject* AObject);
    virtual void SetUpdateState(bool Updating) { (void)Updating; }
    // <0, 0, >0 like a collation; without case here (AnsiCompareText).
    virtual int CompareStrings(const QString& S1, const QString& S2) const;

private:
    QString QuotedItem(const QString& S, QChar Quote, QChar Delim) const;
    QString JoinItems(QChar Delim, QChar Quote) const;
    void SplitItems(const QString& Value, QChar Delim, QChar Quote);

    int FUpdateCount = 0;
    QChar FDelimiter = QLatin1Char(',');
    QChar FQuoteChar = QLatin1Char('"');
    QChar FNameValueSeparator = QLatin1Char('=');
};
