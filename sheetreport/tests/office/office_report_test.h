#pragma once
// A report component over a template in a temporary folder, run in the real office: failures are
// collected in Errors instead of a dialog, the finished workbooks are closed after each test and
// the office is quit after the suite.
//
// The headless office cannot show a report, so a report left to the user is saved (in the home
// folder, a folder of the tests', when nothing else saved it) and the user is told where: each
// built report ends in that one message, answered by Dialogs.
#include "platform/forms/fake/dialog_script.h"
#include "sheetreport/events_sink.h"
#include "sheetreport/xl_report.h"
#include "testing/office_processes.h"
#include "testing/qstring_print.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// The file a message about a report that cannot be shown names; empty for any other message.
inline QString FileNamedAsUnshown(const TDialogCall& Call)
{
    static const QRegularExpression unshown(
        QStringLiteral("^Отчёт нельзя показать: окно электронных таблиц здесь не открывается\\. "
                       "Он сохранён как '(.+)'\\.$"));
    return unshown.match(Call.Text).captured(1);
}

// The home folder, where a report nothing else saved is kept, is one of the tests' for the whole
// process (the office started in a test lives on into the next).
inline void UseTestHomeFolder()
{
    static QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
}

class OfficeReportTest : public ::testing::Test {
protected:
    static void TearDownTestSuite()
    {
        TxlEventsSink::Release();
        EXPECT_EQ(OfficeProcesses(), "");
    }

    explicit OfficeReportTest(const QString& TemplateName)
    {
        UseTestHomeFolder();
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

    // Runs the report; a built one must end in the message naming the file it was kept in, which
    // exists, and in no other dialog.
    bool MakeReport()
    {
        Errors.clear();
        Dialogs.Answer(mrOk);
        const auto before = Dialogs.Calls().size();
        const bool built = Report->MakeReport(false);
        if (built) {
            EXPECT_EQ(Dialogs.Calls().size(), before + 1);
            KeptAs = FileNamedAsUnshown(Dialogs.Calls().back());
            EXPECT_TRUE(QFileInfo::exists(KeptAs)) << Dialogs.Calls().back().Text.toStdString();
        }
        return built;
    }

    QTemporaryDir Folder;
    QString TemplatePath;
    TxlReportG2* Report = nullptr;
    QStringList Errors;
    TDialogScript Dialogs;
    // The file the last built report was kept in.
    QString KeptAs;
};
