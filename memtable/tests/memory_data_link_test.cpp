/*
 * Drives a memory dataset through navigation, edit, insert, delete and close while a link with a
 * three-row window listens. The link logs the notifications it overrides and can spell out its
 * window as text; each step compares both with what is expected. The steps share one dataset and
 * build on one another, so their order matters: a step added or moved changes the starting
 * position of those after it.
 */
#include "memory_dataset_fixture.h"

#include "platform/db/data_link.h"

namespace {

// A grid's view of the dataset: what it hears, and the rows its window shows.
class TWindowLink : public TDataLink {
public:
    QStringList Log;

    // The NAME of every row in the window, the current one marked with '*'.
    QString Window()
    {
        QStringList rows;
        const int active = GetActiveRecord();
        for (int row = 0; row < GetRecordCount(); ++row) {
            // Fields read whichever row is active, so the active record is walked over the window
            // and then put back; otherwise the next step would start from a displaced row.
            SetActiveRecord(row);
            rows << GetDataSet()->FieldByName("NAME")->GetAsString() + (row == active ? "*" : "");
        }
        SetActiveRecord(active);
        return rows.join(u' ');
    }

protected:
    void ActiveChanged() override { Log << (GetActive() ? "active" : "inactive"); }
    void DataSetChanged() override { Log << QStringLiteral("changed"); }
    void DataSetScrolled(int Distance) override
    {
        Log << QStringLiteral("scrolled %1").arg(Distance);
    }
    void EditingChanged() override { Log << (GetEditing() ? "editing on" : "editing off"); }
    void RecordChanged(TField* Field) override
    {
        Log << (Field ? QStringLiteral("record ") + Field->GetFieldName()
                      : QStringLiteral("record"));
    }
};

TEST_F(MemoryDataTest, AWindowLinkSeesTheRightRowsThroughScrollEditPostAndDelete)
{
    TRxMemoryData* data = MakeNames({"a", "b", "c", "d", "e", "f"});
    auto* source = new TDataSource(&Owner);
    source->SetDataSet(data);
    TWindowLink link;
    link.SetBufferCount(3);
    link.SetDataSource(source);
    data->First();
    link.Log.clear();

    struct Step {
        const char* name;
        std::function<void()> action;
        const char* window;
        QStringList heard;
    };
    TField* name = data->FieldByName("NAME");
    // Positions carry over: Next goes from a to b, then two more rows lead to d, one past the
    // window a b c, which therefore scrolls by 1.
    const Step steps[] = {
        {"next inside the window", [&] { data->Next(); }, "a b* c", {"scrolled 0"}},
        {"next past the window", [&] { data->MoveBy(2); }, "b c d*", {"scrolled 1"}},
        {"edit", [&] { data->Edit(); }, "b c d*", {"editing on", "record"}},
        {"change a field", [&] { name->SetAsString("D"); }, "b c D*", {"record NAME"}},
        {"post", [&] { data->Post(); }, "b c D*", {"editing off", "changed"}},
        {"insert before the current row",
         [&] { data->Insert(); },
         "b c *",
         {"editing on", "changed"}},
        {"post the insert",
         [&] {
             name->SetAsString("x");
             data->Post();
         },
         "b c x*",
         {"record NAME", "editing off", "changed"}},
        {"delete", [&] { data->Delete(); }, "b c D*", {"changed"}},
        {"disabled controls hear one change",
         [&] {
             // Two moves, to f and then back to e, reach the link as one notification once the
             // controls are enabled again.
             data->DisableControls();
             data->Last();
             data->Prior();
             data->EnableControls();
         },
         "D e* f",
         {"changed"}},
        {"close", [&] { data->Close(); }, "", {"inactive"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        link.Log.clear();
        step.action();
        EXPECT_EQ(link.Log, step.heard);
        EXPECT_EQ(link.Window(), QString::fromLatin1(step.window));
    }
}

} // namespace
