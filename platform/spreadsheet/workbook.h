#pragma once
// A workbook open in the spreadsheet application, its names and the collection of open workbooks.
#include "platform/spreadsheet/worksheet.h"

#include <QString>
#include <memory>

class IWorkbook;
class IWorkbooks;
class IWorkbookName;
class IWorkbookNames;
using IWorkbookPtr = std::shared_ptr<IWorkbook>;
using IWorkbooksPtr = std::shared_ptr<IWorkbooks>;
using IWorkbookNamePtr = std::shared_ptr<IWorkbookName>;
using IWorkbookNamesPtr = std::shared_ptr<IWorkbookNames>;
using TNameDefinitions = QList<std::pair<QString, QString>>;

// A workbook-wide name of a range.
class IWorkbookName {
public:
    virtual ~IWorkbookName() = default;
    virtual QString Name() = 0;
    // The reference in R1C1 notation with its sheet: "=Sheet1!R1C1:R2C3".
    virtual QString RefersToR1C1() = 0;
    // Points the name at other cells, given as Add takes them; formulas that use the name follow
    // it. ESpreadsheetError, the name unchanged, when the reference is invalid or its sheet
    // missing.
    virtual void SetRefersToR1C1(const QString& refersToR1C1) = 0;
    // The same in A1 notation with absolute references: "=Sheet1!$A$1:$C$2" (the sheet quoted
    // where it must be: "='My sheet'!$A$1").
    virtual QString RefersTo() = 0;
    // ESpreadsheetError when the name refers to no range.
    virtual ISheetRangePtr RefersToRange() = 0;
    virtual void Delete() = 0;
};

class IWorkbookNames {
public:
    virtual ~IWorkbookNames() = default;
    virtual int Count() = 0;
    // 1-based; ESpreadsheetError when out of range.
    virtual IWorkbookNamePtr Item(int index) = 0;
    // Without regard to case; ESpreadsheetError when there is none.
    virtual IWorkbookNamePtr Item(const QString& name) = 0;
    // Without regard to case; nullptr when there is none.
    virtual IWorkbookNamePtr Find(const QString& name) = 0;
    // Defines (or redefines) a name from an R1C1 reference with its sheet
    // ("=Sheet1!R2C1:R5C4", the "=" optional).
    virtual IWorkbookNamePtr Add(const QString& name, const QString& refersToR1C1) = 0;
    // Defines (or redefines) every name of the list, (name, R1C1 reference) pairs, as Add does;
    // nothing is defined when one of the references is invalid.
    virtual void AddAll(const TNameDefinitions& definitions) = 0;
};

class IWorkbook {
public:
    virtual ~IWorkbook() = default;

    // The file name ("Report1" for a new workbook, "Book.xls" once saved), the folder it was
    // saved in (empty before) and both joined.
    virtual QString Name() = 0;
    virtual QString Path() = 0;
    virtual QString FullName() = 0;

    virtual IWorksheetsPtr Worksheets() = 0;
    // The sheet shown; nullptr when a chart sheet is active.
    virtual IWorksheetPtr ActiveSheet() = 0;
    virtual bool HasActiveChart() = 0;
    virtual IWorkbookNamesPtr Names() = 0;

    // Save keeps the file and format; a new workbook never saved is saved in the default folder
    // under its name. SaveAs writes a binary workbook of the older format when the file name ends
    // in ".xls" or has no extension (which then gets ".xls"), and the workbook takes the new name.
    virtual void Save() = 0;
    virtual void SaveAs(const QString& fileName) = 0;
    // Closes the workbook, saving it first when asked to; the workbook object is dead after it.
    virtual void Close(bool saveChanges) = 0;
    // Protects the order and set of sheets (structure) and the windows with the password.
    virtual void Protect(const QString& password, bool structure = true, bool windows = false) = 0;
    virtual bool ProtectStructure() = 0;
    virtual void PrintPreview(bool enableChanges = false) = 0;
    virtual void Activate() = 0;
};

class IWorkbooks {
public:
    virtual ~IWorkbooks() = default;
    virtual int Count() = 0;
    // 1-based, in the order opened; ESpreadsheetError when out of range.
    virtual IWorkbookPtr Item(int index) = 0;
    // A new untitled workbook whose sheets, names and contents are those of the template file.
    virtual IWorkbookPtr Add(const QString& templatePath) = 0;
    // A new untitled empty workbook ("Book1", "Book2"...) with one sheet.
    virtual IWorkbookPtr Add() = 0;
    // Opens a workbook file to be edited and saved under its own name.
    virtual IWorkbookPtr Open(const QString& fileName) = 0;
};
