#pragma once
// What the tests of a protocol shown in the desktop office share, run on a virtual X server by
// testing/shown_protocol_test.sh: the folder of its pictures, the office's window found from
// outside with xwininfo, the built sheet read back through the office, and the screen taken with
// ImageMagick's import.
#include "platform/spreadsheet/sheet_range.h"
#include "platform/spreadsheet/spreadsheet_application.h"
#include "platform/spreadsheet/workbook.h"
#include "platform/spreadsheet/worksheet.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QThread>

// The folder the pictures go to; empty where the test does not run under the script.
inline QString ShownProtocolFolder()
{
    return qEnvironmentVariable("LT5192_SHOWN_PROTOCOL_DIR");
}

inline QString ProgramOutput(const QString& Program, const QStringList& Arguments)
{
    QProcess process;
    process.start(Program, Arguments);
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The id of a mapped, viewable top-level window of that class (its X class name, "libreoffice-calc"
// for a Calc window), waited for up to TimeoutMs; empty when none appears.
inline QString ViewableWindowOfClass(const QString& Class, int TimeoutMs)
{
    const QRegularExpression line(QStringLiteral("^\\s*(0x[0-9a-f]+) \".*\": \\(\"[^\"]*\" \"") +
                                      QRegularExpression::escape(Class) + QStringLiteral("\"\\)"),
                                  QRegularExpression::MultilineOption);
    QElapsedTimer timer;
    timer.start();
    do {
        const QString tree = ProgramOutput(QStringLiteral("xwininfo"),
                                           {QStringLiteral("-root"), QStringLiteral("-tree")});
        for (auto match = line.globalMatch(tree); match.hasNext();) {
            const QString id = match.next().captured(1);
            if (ProgramOutput(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id})
                    .contains(QStringLiteral("Map State: IsViewable")))
                return id;
        }
        QThread::msleep(200);
    } while (timer.elapsed() < TimeoutMs);
    return {};
}

// The Calc window a protocol opened in, waited for up to a minute; empty, with a failure listing
// the windows there are, when none appeared.
inline QString ShownCalcWindow()
{
    const QString window = ViewableWindowOfClass(QStringLiteral("libreoffice-calc"), 60000);
    if (window.isEmpty())
        ADD_FAILURE() << "no Calc window of the protocol among\n"
                      << ProgramOutput(QStringLiteral("xwininfo"),
                                       {QStringLiteral("-root"), QStringLiteral("-tree")})
                             .toStdString();
    return window;
}

// The office holds the one shown workbook, whose sheet "Протокол" starts with Title and names the
// meter type Type.
inline void ExpectShownProtocol(ISpreadsheetApplication& Office, const QString& Title,
                                const QString& Type)
{
    IWorkbooksPtr books = Office.Workbooks();
    ASSERT_EQ(books->Count(), 1);
    IWorksheetPtr sheet = books->Item(1)->Worksheets()->Item(QStringLiteral("Протокол"));
    EXPECT_TRUE(sheet->Range(QStringLiteral("B1"))->Value().AsString().startsWith(Title));
    EXPECT_EQ(sheet->Range(QStringLiteral("H6"))->Value().AsString(), Type);
}

// The colours in a picture of the window: a window the office has painted shows many.
inline int WindowColours(const QString& Window)
{
    return ProgramOutput(QStringLiteral("import"),
                         {QStringLiteral("-window"), Window, QStringLiteral("-format"),
                          QStringLiteral("%k"), QStringLiteral("info:")})
        .trimmed()
        .toInt();
}

// The whole screen into File once the window is painted (waited for up to TimeoutMs).
inline void ShootScreenWithWindow(const QString& Window, const QString& File, int TimeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (WindowColours(Window) < 16 && timer.elapsed() < TimeoutMs)
        QThread::msleep(200);
    ProgramOutput(QStringLiteral("import"),
                  {QStringLiteral("-window"), QStringLiteral("root"), File});
}
