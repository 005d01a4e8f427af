#pragma once
// A Paradox table (.db) without a primary index, at one of four file levels: a header naming the
// level, the fields and the code page 1251, then data blocks of fixed-width records. Field kinds:
// text A(n), SMALLINT S, FLOAT N; at levels 3 and 4 INTEGER and WORD N, BOOLEAN S (1 or 0) and
// DATETIME D (the date alone); at levels 5 and 7 INTEGER and WORD I, BOOLEAN L and DATETIME @.
// NULL is a field of zero bytes.
#include "platform/db/table_file_writer.h"

#include <QDateTime>

enum class TParadoxLevel { V3, V4, V5, V7 };

class TParadoxTableWriter : public TTableFileWriter {
public:
    // TableName goes into the header; Now is the update time it records.
    TParadoxTableWriter(const QString& Path, const QString& TableName,
                        const std::vector<TExportField>& Fields, TParadoxLevel Level,
                        QDateTime Now = QDateTime::currentDateTime());

    void WriteRow(const std::vector<Variant>& Values) override;

private:
    struct TColumn {
        QString Name;
        TExportFieldKind Kind;
        char Type;
        int Size;
    };

    void WriteEnd() override;
    QByteArray Header() const;
    QByteArray FieldBytes(const TColumn& Column, const Variant& Value) const;
    void WriteBlock(bool Last);

    TParadoxLevel FLevel;
    QByteArray FTableName;
    QDateTime FNow;
    std::vector<TColumn> FColumns;
    int FRecordSize = 0;
    int FBlockKilobytes = 0;
    int FHeaderSize = 0;
    quint32 FRecords = 0;
    int FBlocks = 0;
    QByteArray FBlock;
    int FBlockRecords = 0;
};
