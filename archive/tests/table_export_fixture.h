#pragma once
// The archive program for the tests of "Экспорт": its windows shown, a target folder "out", and
// the table dialog answered with the name and the button a test sets, recording what it listed.
#include "archive/tests/archive_program_fixture.h"
#include "components/speed_form.h"
#include "platform/forms/edits.h"
#include "platform/forms/list_controls.h"
#include "platform/forms/std_labels.h"
#include "platform/rtl/strings.h"

#include <QDir>
#include <QStringList>

namespace archive::test_support {

class TableExportFixture : public ArchiveProgramTest {
protected:
    void SetUp() override
    {
        ArchiveProgramTest::SetUp();
        CreateShownWindows();
        ASSERT_TRUE(QDir(FDir.path()).mkdir(QStringLiteral("out")));
        FExpert->SFTable->FOnShow = [this](TObject* Host) {
            FShownTables.append(QString());
            TStrings* items = FExpert->LBTables->GetItems();
            for (int i = 0; i < items->Count(); ++i)
                FShownTables.back() += items->Strings(i) + u';';
            FShownLabel = FExpert->LTables->GetCaption();
            FExpert->ETableName->SetText(FTableName);
            static_cast<TCustomForm*>(Host)->SetModalResult(FTableAnswer);
        };
    }
    void TearDown() override
    {
        if (FExpert)
            FExpert->SFTable->FOnShow = nullptr;
        ArchiveProgramTest::TearDown();
    }

    QString Out(const QString& Name) const { return FDir.filePath(QStringLiteral("out/") + Name); }
    QStringList OutFiles() const
    {
        return QDir(FDir.filePath(QStringLiteral("out")))
            .entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    // What the table dialog answers, and what it showed each time: its tables joined by ';'.
    QString FTableName;
    TModalResult FTableAnswer = mrOk;
    QStringList FShownTables;
    QString FShownLabel;
};

} // namespace archive::test_support
