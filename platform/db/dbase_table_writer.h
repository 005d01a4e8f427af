#pragma once
// A dBASE III or IV table (.dbf) without memo fields: a 32-byte header, a descriptor per field,
// fixed-width records, and the end mark 0x1A. Texts are in code page 1251, which the header's
// language driver names. Field kinds: text C(n); SMALLINT and WORD N(6,0), INTEGER N(11,0);
// FLOAT N(20,6); BOOLEAN L; DATETIME D (the date alone). NULL is a blank field.
// dBASE IV's F type is not written: some readers take an F field for an 8-byte binary double and
// refuse any other width, while others read it as digits. N is read as digits by every reader and
// at every level, so a dBASE III and a dBASE IV export are the same file.
#include "platform/db/table_file_writer.h"

#include <QDate>
#include <QStringList>

class TDbaseTableWriter : public TTableFileWriter {
public:
    // Today is the date of the last update the header records.
    TDbaseTableWriter(const QString& Path, const std::vector<TExportField>& Fields,
                      QDate Today = QDate::currentDate());

    void WriteRow(const std::vector<Variant>& Values) override;

private:
    struct TColumn {
        QString Name;
        QByteArray StoredName;
        TExportFieldKind Kind;
        char Type;
        int Width;
        int Decimals;
    };

    void WriteEnd() override;
    QByteArray Header() const;
    QByteArray FieldBytes(const TColumn& Column, const Variant& Value) const;

    std::vector<TColumn> FColumns;
    QDate FToday;
    quint32 FRecords = 0;
    int FRecordSize = 1;
};

// The field names of a table with the columns Names: cut to 10 characters, and a name that repeats
// one before it ends in a digit instead ("PSensitivi", "PSensitiv1"...).
QStringList DbaseFieldNames(const QStringList& Names);
