/*
 * Loads a text form holding a dataset and a data source through ReadFormResource and checks that
 * plain properties, the nested field definitions and the link between the two components reached
 * the objects under Owner. Opening the dataset then shows the definitions at work.
 */
#include "testing/dataset_fixture.h"

#include "platform/rtl/form_resource.h"
#include "platform/rtl/type_registry.h"

namespace {

using FormResourceTest = DataSetTest;

TEST_F(FormResourceTest, DatasetAndSourceLoadWithTheirDefinitionsAndEvents)
{
    RegisterClasses({TVectorDataSet::StaticClass(), TDataSource::StaticClass(),
                     TStringField::StaticClass(), TIntegerField::StaticClass()});
    Owner.SetName(QStringLiteral("Module"));
    const QString text = QStringLiteral(R"(object Module: TComponent
  object People: TVectorDataSet
    FieldDefs = <
      item
        Name = 'ID'
        DataType = ftInteger
      end
      item
        Name = 'NAME'
        DataType = ftString
        Size = 12
      end>
    Filtered = True
  end
  object PeopleSource: TDataSource
    DataSet = People
    AutoEdit = False
  end
end
)");
    ReadFormResource(text, QStringLiteral("module.form"), &Owner);
    auto* people = static_cast<TVectorDataSet*>(Owner.FindComponent(QStringLiteral("People")));
    auto* source = static_cast<TDataSource*>(Owner.FindComponent(QStringLiteral("PeopleSource")));
    // Both pointers are checked first, since a component that was not found would otherwise be
    // dereferenced below.
    ASSERT_TRUE(people && source);
    EXPECT_EQ(source->GetDataSet(), people);
    EXPECT_FALSE(source->GetAutoEdit());
    EXPECT_TRUE(people->GetFiltered());
    ASSERT_EQ(people->GetFieldDefs()->Count(), 2);
    EXPECT_EQ(people->GetFieldDefs()->Items(1)->GetDataType(), ftString);
    EXPECT_EQ(people->GetFieldDefs()->Items(1)->GetSize(), 12);
    // The text declares no field objects, so the size read here comes by way of the NAME
    // definition.
    people->Open();
    EXPECT_EQ(people->FieldByName("NAME")->GetSize(), 12);
}

} // namespace
