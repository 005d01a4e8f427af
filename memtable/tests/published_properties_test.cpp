#include "memtable/memory_dataset.h"
#include "platform/db/db_registration.h"
#include "platform/rtl/type_registry.h"
#include "testing/published_properties.h"
#include "testing/qstring_print.h"

#include <gtest/gtest.h>

// The owner of the dataset in the resource, with one published handler per event type; each
// writes down which handler ran.
class TPublishedDataOwner : public TComponent {
    LT_DECLARE_CLASS(TPublishedDataOwner)
public:
    using TComponent::TComponent;
    // The dataset's last events (its closing) still reach the log.
    ~TPublishedDataOwner() override { DestroyComponents(); }

    void DataSetNotify(TDataSet*) { Log.append(QStringLiteral("DataSetNotify")); }
    void DataSetError(TDataSet*, EDatabaseError&, TDataAction&)
    {
        Log.append(QStringLiteral("DataSetError"));
    }
    void FilterRecord(TDataSet*, bool& Accept)
    {
        Accept = true;
        Log.append(QStringLiteral("FilterRecord"));
    }

    QStringList Log;
};

// clang-format off
LT_BEGIN_CLASS(TPublishedDataOwner, TComponent)
    LT_METHOD(DataSetNotify)
    LT_METHOD(DataSetError)
    LT_METHOD(FilterRecord)
LT_END_CLASS
// clang-format on

namespace {

// Every published property and event of the in-memory dataset, each set to a value other than
// its default, so that the writer gives it back.
const char* const MemoryDataResource = R"(object DMProps: TPublishedDataOwner
  object RxMD: TRxMemoryData
    Capacity = 100
    Active = True
    AutoCalcFields = False
    FieldDefs = <
      item
        Name = 'NumPoint'
        DataType = ftInteger
      end
      item
        Name = 'Name'
        DataType = ftString
        Size = 20
      end>
    Filtered = True
    ObjectView = True
    BeforeOpen = DataSetNotify
    AfterOpen = DataSetNotify
    BeforeClose = DataSetNotify
    AfterClose = DataSetNotify
    BeforeInsert = DataSetNotify
    AfterInsert = DataSetNotify
    BeforeEdit = DataSetNotify
    AfterEdit = DataSetNotify
    BeforePost = DataSetNotify
    AfterPost = DataSetNotify
    BeforeCancel = DataSetNotify
    AfterCancel = DataSetNotify
    BeforeDelete = DataSetNotify
    AfterDelete = DataSetNotify
    BeforeScroll = DataSetNotify
    AfterScroll = DataSetNotify
    OnCalcFields = DataSetNotify
    OnDeleteError = DataSetError
    OnEditError = DataSetError
    OnFilterRecord = FilterRecord
    OnNewRecord = DataSetNotify
    OnPostError = DataSetError
  end
end
)";

TEST(MemoryDataPublishedTest, TheDatasetLoadsWithEachPublishedPropertySet)
{
    RegisterDbClasses();
    RegisterClass(TPublishedDataOwner::StaticClass());
    TPublishedDataOwner owner(nullptr);
    EXPECT_EQ(LostPublishedProperties(QString::fromUtf8(MemoryDataResource), &owner), "");
    auto* data = ObjectAs<TRxMemoryData>(owner.FindComponent(QStringLiteral("RxMD")));
    ASSERT_NE(data, nullptr);
    // Opened once loading was done, with the fields of its definitions; the handlers are bound.
    ASSERT_TRUE(data->GetActive());
    EXPECT_EQ(data->GetFieldCount(), 2);
    EXPECT_EQ(data->FieldByName(QStringLiteral("Name"))->GetSize(), 20);
    EXPECT_EQ(owner.Log.mid(0, 2),
              (QStringList{QStringLiteral("DataSetNotify"), QStringLiteral("DataSetNotify")}));
    owner.Log.clear();
    data->Append();
    data->FieldByName(QStringLiteral("NumPoint"))->SetAsInteger(4);
    data->Post();
    EXPECT_TRUE(owner.Log.contains(QStringLiteral("FilterRecord")));
}

} // namespace
