// The copy of chosen test points into the buffer and their paste with the numbers that follow the
// program's highest one.
#include "archive/records/point_copy.h"
#include "memtable/memory_dataset.h"
#include "platform/db/ado_connection.h"
#include "platform/db/field_kinds.h"
#include "testing/dataset_fields.h"
#include "testing/qstring_print.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <vector>

using namespace archive;

namespace {

const std::vector<const char*> BufferFields{
    "PPersentU", "UA",  "UB",  "UC",     "PPersentI",   "IA",          "IB",
    "IC",        "PKM", "PLC", "PTimeS", "PMeasureMax", "PMeasureMin", "PCountMeasure",
    "PFrequency"};
// The point's number first, then its settings in the buffer's order.
const std::vector<const char*> PointFields{
    "PNumPoint1",  "PPersentU",   "PPhaseUA",      "PPhaseUB",  "PPhaseUC", "PPersentI",
    "PPhaseIA",    "PPhaseIB",    "PPhaseIC",      "PKM",       "PLC",      "PTimeS",
    "PMeasureMax", "PMeasureMin", "PCountMeasure", "PFrequency"};

class PointCopyTest : public ::testing::Test, public DataSetFields {
protected:
    void SetUp() override
    {
        QFile file(FDir.filePath(QStringLiteral("points.db")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)); // an empty file is an empty database
        file.close();
        Connection.SetLoginPrompt(false);
        Connection.SetConnectionString(
            QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1").arg(file.fileName()));
        Connection.Open();
    }

    TRxMemoryData* MakeDataSet(const std::vector<const char*>& Names)
    {
        auto* data = new TRxMemoryData(&Owner);
        for (const char* name : Names)
            AddField<TFloatField>(data, QString::fromLatin1(name));
        data->Open();
        return data;
    }

    // Points numbered 3, 7 and 5, in that order; each setting of point N holds N * 100 plus the
    // setting's place, so that a setting that lands in another field shows. Their bookmarks by
    // number.
    std::map<int, TBookmark> AddPoints(TDataSet* Points)
    {
        std::map<int, TBookmark> rowOf;
        for (int number : {3, 7, 5}) {
            Points->Append();
            Points->GetFields()->Fields(0)->SetAsInteger(number);
            for (int i = 1; i < Points->GetFieldCount(); ++i)
                Points->GetFields()->Fields(i)->SetAsInteger(number * 100 + i);
            Points->Post();
            rowOf[number] = Points->GetBookmark();
        }
        return rowOf;
    }

    // Each record's values, space-separated, in dataset order.
    static QStringList Rows(TDataSet* DataSet)
    {
        QStringList rows;
        for (DataSet->First(); !DataSet->GetEof(); DataSet->Next()) {
            QStringList values;
            for (int i = 0; i < DataSet->GetFieldCount(); ++i)
                values << DataSet->GetFields()->Fields(i)->GetAsString();
            rows << values.join(u' ');
        }
        return rows;
    }

    // The settings AddPoints gives point Number, as Rows shows them.
    static QString Settings(int Number)
    {
        QStringList values;
        for (size_t i = 1; i < PointFields.size(); ++i)
            values << QString::number(Number * 100 + int(i));
        return values.join(u' ');
    }

    QTemporaryDir FDir;
    TADOConnection Connection{nullptr};
};

TEST_F(PointCopyTest, ChosenRowsAreBufferedInOrderAndPastedAfterTheHighestNumber)
{
    struct Case {
        QList<int> Chosen; // by point number
        int SensitivityN, CreepN;
        QList<int> Pasted; // the pasted points' numbers
    };
    const Case cases[] = {
        {{7, 3}, 0, 0, {8, 9}},
        {{5}, 12, 0, {13}},
        {{3, 5, 7}, 4, 20, {21, 22, 23}},
        {{}, 0, 0, {}},
    };
    for (const Case& c : cases) {
        TRxMemoryData* test = MakeDataSet({"PSensitivityN", "PSamochodN"});
        AppendRecord(test, {Variant(c.SensitivityN), Variant(c.CreepN)});
        TRxMemoryData* points = MakeDataSet(PointFields);
        std::map<int, TBookmark> rowOf = AddPoints(points);
        TRxMemoryData* buffer = MakeDataSet(BufferFields);
        AppendRecord(buffer, {Variant(1)}); // what an earlier copy left
        std::vector<TBookmark> chosen;
        QStringList buffered;
        QStringList pasted = Rows(points);
        for (int i = 0; i < c.Chosen.size(); ++i) {
            chosen.push_back(rowOf[c.Chosen[i]]);
            buffered << Settings(c.Chosen[i]);
            pasted << QString::number(c.Pasted[i]) + u' ' + Settings(c.Chosen[i]);
        }

        CopyPointsToBuffer(points, chosen, buffer);
        EXPECT_EQ(Rows(buffer), buffered);
        PastePointsFromBuffer(test, points, buffer, &Connection);
        EXPECT_EQ(Rows(points), pasted);
    }
}

} // namespace
