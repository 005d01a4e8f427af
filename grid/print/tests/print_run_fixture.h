#pragma once
// Whole print runs of the grid's printing component into a PDF file on the demo database, read
// back with poppler.
#include "grid/tests/demo_database.h"
#include "grid/tests/grid_fixture.h"

#include "grid/grid_registration.h"
#include "grid/print/print_db_grid.h"
#include "platform/db/ado_connection.h"
#include "platform/db/ado_dataset.h"
#include "platform/forms/printer.h"
#include "testing/pdf_tools.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <vector>

class PrintRunTest : public GridTest {
protected:
    void SetUp() override
    {
        GridTest::SetUp();
        RegisterGridClasses();
        ASSERT_TRUE(Dir.isValid());
        Connection = ConnectDemoDatabase(Dir.path(), &Owner);
        Pdf = Dir.filePath(QStringLiteral("grid.pdf"));
        Printer()->SetOutputFileName(Pdf);
        Printer()->SetTitle(QString()); // what an earlier run named stays with the printer
        Form->Show();
        Print = new TPrintDBGridEh(&Owner);
        Print->SetOptions({pghFitGridToPageWidth, pghColored, pghRowAutoStretch});
        Print->GetPageHeader()->GetCenterText()->Add(QStringLiteral("Страница. &[Page]"));
        Print->GetPageHeader()->SetLineType(pcltDoubleLine);
        Print->SetPrintFontName(QStringLiteral("Arial"));
        Print->GetTitle()->Add(QStringLiteral("Параметры счетчиков"));
    }
    void TearDown() override
    {
        Printer()->SetOutputFileName(QString());
        GridTest::TearDown();
    }
    // A grid over the results in key order: a column per field of Fields, each Width pixels.
    TDBGridEh* ResultsGrid(const QStringList& Fields, int Width, const QString& Where = {})
    {
        Results = new TADODataSet(&Owner);
        Results->SetConnection(Connection);
        Results->SetCommandText(QStringLiteral("select %1 from TResult %2 order by PIndex")
                                    .arg(Fields.join(QStringLiteral(", ")), Where));
        Results->Open();
        TDBGridEh* grid = MakeGrid(MakeSource(Results));
        for (const QString& field : Fields) {
            TColumnEh* column = grid->GetColumns()->Add();
            column->SetFieldName(field);
            column->SetWidth(Width);
        }
        Print->SetDBGridEh(grid);
        return grid;
    }
    // Keeps the printed file in $TMPDIR/lt5192-grid-print/ for a person to look at.
    void KeepPdf(const QString& Name) const
    {
        QDir folder(QDir::temp().filePath(QStringLiteral("lt5192-grid-print")));
        folder.mkpath(QStringLiteral("."));
        QFile::remove(folder.filePath(Name));
        QFile::copy(Pdf, folder.filePath(Name));
    }
    // The keys of the results in the order the pages print them: the first number of each line.
    std::vector<int> PrintedKeys(int Pages) const
    {
        std::vector<int> keys;
        const QRegularExpression row(QStringLiteral("^\\s*(\\d+)\\s"));
        for (int page = 1; page <= Pages; ++page)
            for (const QString& line : PdfPageText(Pdf, page).split(QLatin1Char('\n'))) {
                const QRegularExpressionMatch m = row.match(line);
                if (m.hasMatch())
                    keys.push_back(m.captured(1).toInt());
            }
        return keys;
    }
    std::vector<int> KeysOf(const QString& Where = {})
    {
        auto* keys = new TADODataSet(&Owner);
        keys->SetConnection(Connection);
        keys->SetCommandText(
            QStringLiteral("select PIndex from TResult %1 order by PIndex").arg(Where));
        keys->Open();
        std::vector<int> result;
        for (keys->First(); !keys->GetEof(); keys->Next())
            result.push_back(keys->FieldByName(QStringLiteral("PIndex"))->GetAsInteger());
        return result;
    }

    QTemporaryDir Dir;
    TADOConnection* Connection = nullptr;
    TADODataSet* Results = nullptr;
    TPrintDBGridEh* Print = nullptr;
    QString Pdf;
};
