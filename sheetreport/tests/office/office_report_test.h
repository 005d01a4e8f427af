#pragma once
// A report component over a template in a temporary folder, run in the real office: failures are
// collected in Errors instead of a dialog, the finished workbooks are closed after each test and
// the office is quit after the suite.
#include "sheetreport/events_sink.h"
#include "sheetreport/xl_report.h"
#include "testing/office_processes.h"
#include "testing/qstring_print.h"

#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class OfficeReportTest : public ::testing::Test {
protected:
    static void TearDownTestSuite()
    {
        TxlEventsSink::Release();
        EXPECT_EQ(OfficeProcesses(), "");
    }

    explicit OfficeReportTest(const QString& TemplateName)
    {
        TemplatePath = Folder.filePath(TemplateName);
        Report = new TxlReportG2(nullptr);
        Report->SetXLSTemplate(TemplatePath);
        Report->FOnError = [this](TxlReportG2*, Exception& e, bool& isRaised, bool& showMessage) {
            Errors << e.Message();
            isRaised = false;
            showMessage = false;
        };
    }
    ~OfficeReportTest() override
    {
        Report->Free();
        if (TxlEventsSink* sink = TxlEventsSink::Instance()) {
            IWorkbooksPtr books = sink->Application()->Workbooks();
            while (books->Count() > 0)
                books->Item(1)->Close(false);
        }
    }

    QTemporaryDir Folder;
    QString TemplatePath;
    TxlReportG2* Report = nullptr;
    QStringList Errors;
};
