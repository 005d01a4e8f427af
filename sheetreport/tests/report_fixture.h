#pragma once
// A report component over the fake spreadsheet application, its template written to a
// temporary folder, dialogs answered by a script and the process's sink let go after each test.
#include "platform/forms/fake/dialog_script.h"
#include "platform/spreadsheet/fake/fake_spreadsheet.h"
#include "sheetreport/data_sources.h"
#include "sheetreport/events_sink.h"
#include "sheetreport/xl_report.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class ReportFixture : public ::testing::Test {
public:
    ReportFixture()
    {
        FPreviousFactory = SetSpreadsheetFactory(Fake.Factory());
        TemplatePath = Folder.filePath(QStringLiteral("Report.xls"));
        AddTemplate(TemplatePath).AddSheet(QStringLiteral("Sheet1"));
        Report = new TxlReportG2(nullptr);
        Report->SetXLSTemplate(TemplatePath);
    }
    ~ReportFixture() override
    {
        Report->Free();
        TxlEventsSink::Release();
        SetSpreadsheetFactory(std::move(FPreviousFactory));
    }

    // A template known to the fake and present on disk (the report looks for the file).
    TFakeWorkbookData& AddTemplate(const QString& Path)
    {
        QFile file(Path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        return Fake.AddTemplate(Path);
    }

    // The workbook the last run opened.
    IWorkbookPtr LastWorkbook()
    {
        IWorkbooksPtr books = Fake.Application()->Workbooks();
        return books->Item(books->Count());
    }

    // The sheets of the workbook the last run opened, in order.
    QString SheetNames()
    {
        QStringList names;
        IWorksheetsPtr sheets = LastWorkbook()->Worksheets();
        for (int i = 1; i <= sheets->Count(); ++i)
            names << sheets->Item(i)->Name();
        return names.join(u'|');
    }

    TFakeSpreadsheet Fake;
    QTemporaryDir Folder;
    QString TemplatePath;
    TDialogScript Dialogs;
    TxlReportG2* Report = nullptr;

private:
    TSpreadsheetFactory FPreviousFactory;
};
