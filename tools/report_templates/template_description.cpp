/*
 * Turns a description's text into a list of books, one directive a line with its parts split at
 * "|". Read passes each line to Directive, which stores or expands groups and opens books; what is
 * left goes to BookDirective, which fills the last book opened. The order of lines therefore
 * matters: a book comes before its contents, the placeholder before the header fields and the
 * table before its columns. The first fault throws and no books are returned.
 */
#include "tools/report_templates/template_description.h"

#include <QHash>
#include <QStringList>
#include <algorithm>

namespace {

// Reads the directives of one description, the groups expanded where they are used.
class TDescriptionReader {
public:
    QList<TTemplateBook> Read(const QString& Text)
    {
        const QStringList lines = Text.split(u'\n');
        for (LineNumber = 1; LineNumber <= lines.size(); ++LineNumber) {
            // Only the ends of the line are trimmed, blanks around a "|" stay in the parts. An
            // empty last part counts too: "value|B3|U|" has four parts, the last an empty format.
            const QString line = lines[LineNumber - 1].trimmed();
            if (!line.isEmpty() && !line.startsWith(u'#'))
                Directive(line.split(u'|'));
        }
        if (!Defining.isEmpty())
            Fail(QStringLiteral("the group \"%1\" has no end").arg(Defining));
        return Books;
    }

private:
    void Directive(const QStringList& Parts)
    {
        const QString& kind = Parts[0];
        // Inside a group lines are stored unchecked until "end". Their faults show only when the
        // group is used, and are then reported with the line of the "use".
        if (!Defining.isEmpty()) {
            if (kind == u"end")
                Defining.clear();
            else
                Groups[Defining] << Parts;
            return;
        }
        if (kind == u"define") {
            Expect(Parts, 2);
            Defining = Parts[1];
        } else if (kind == u"use") {
            Expect(Parts, 2);
            if (!Groups.contains(Parts[1]))
                Fail(QStringLiteral("no group \"%1\"").arg(Parts[1]));
            // Each stored line runs as if it stood here, so one group can serve several books and
            // fills whichever is open.
            for (const QStringList& parts : Groups[Parts[1]])
                Directive(parts);
        } else if (kind == u"book") {
            Expect(Parts, 3);
            Books.append(TTemplateBook{Parts[1], Parts[2], {}, {}, {}, {}, {}});
            // The placeholder and the table belong to one book. Without this reset a new book's
            // fields would point at a cell of the book before.
            Placeholder.clear();
            TableRow = 0;
        } else {
            BookDirective(Parts);
        }
    }
    void BookDirective(const QStringList& Parts)
    {
        if (Books.isEmpty())
            Fail(QStringLiteral("\"%1\" before the first book").arg(Parts[0]));
        TTemplateBook& book = Books.last();
        const QString& kind = Parts[0];
        if (kind == u"placeholder") {
            Expect(Parts, 2);
            Placeholder = Parts[1];
            // The formula gives an empty text, so the header formulas, whose names refer to this
            // cell, show nothing in the template itself.
            book.Cells.append({Placeholder, QStringLiteral("=\"\""), true, QString()});
        } else if (kind == u"text") {
            Expect(Parts, 3);
            book.Cells.append({Parts[1], Parts[2], false, QString()});
        } else if (kind == u"value") {
            Expect(Parts, 4);
            const QString name = HeaderName(Parts[2]);
            // A value the report leaves unset is a blank cell, which a plain reference would
            // print as 0.
            book.Cells.append({Parts[1], QStringLiteral("=IF(ISBLANK(%1),\"\",%1)").arg(name), true,
                               Parts[3], true});
        } else if (kind == u"field") {
            Expect(Parts, 2);
            // Defines the name without a cell that shows it; the returned name is not needed.
            HeaderName(Parts[1]);
        } else if (kind == u"width") {
            Expect(Parts, 3);
            bool number = false;
            const double points = Parts[2].toDouble(&number);
            if (!number || points < 0)
                Fail(QStringLiteral("\"%1\" is no width").arg(Parts[2]));
            book.Widths.append({Parts[1], points});
        } else if (kind == u"page") {
            Expect(Parts, 3);
            if (Parts[1] != u"portrait" && Parts[1] != u"landscape")
                Fail(QStringLiteral("\"%1\" is no page orientation").arg(Parts[1]));
            bool number = false;
            book.Page = {Parts[1] == u"landscape", Parts[2].toInt(&number)};
            if (!number || book.Page.PagesWide < 0)
                Fail(QStringLiteral("\"%1\" is no page count").arg(Parts[2]));
        } else if (kind == u"table") {
            Expect(Parts, 2);
            bool number = false;
            TableRow = Parts[1].toInt(&number);
            if (!number || TableRow < 1)
                Fail(QStringLiteral("\"%1\" is no row number").arg(Parts[1]));
            book.Table.Row = TableRow;
            // The range's address is not known until the columns come. Its index is kept, not a
            // reference, because later header fields append to the same list and may move its
            // items.
            RangeName = int(book.Names.size());
            book.Names.append({QStringLiteral("RangeTable"), QString()});
        } else if (kind == u"column") {
            Expect(Parts, 5);
            AddColumn(book, Parts[1], Parts[2], Parts[3], Parts[4]);
        } else {
            Fail(QStringLiteral("unknown directive \"%1\"").arg(kind));
        }
    }
    // The caption above, the data cell in the record row; the range reaches to the column.
    void AddColumn(TTemplateBook& Book, const QString& Letters, const QString& Field,
                   const QString& Format, const QString& Caption)
    {
        // Row 0 stands for no table yet, which is why the "table" directive refuses rows below 1.
        if (TableRow == 0)
            Fail(QStringLiteral("a column before the table"));
        Book.Cells.append({Letters + QString::number(TableRow), Caption, false, QString()});
        Book.Cells.append({Letters + QString::number(TableRow + 1),
                           QStringLiteral("=RxMD_") + Field, false, Format});
        // Every column rewrites the address, so the last one given decides how far the range
        // reaches. With the table in row 20 and a last column U, the captions are in row 20, the
        // data cells in row 21 and the range is A21:U22, one row more than the record row.
        Book.Names[RangeName].Address =
            QStringLiteral("A%1:%2%3").arg(TableRow + 1).arg(Letters).arg(TableRow + 2);
        if (Book.Table.First.isEmpty())
            Book.Table.First = Letters;
        Book.Table.Last = Letters;
    }
    // The name of a header field, on the placeholder; the same name once however often used.
    QString HeaderName(const QString& Field)
    {
        if (Placeholder.isEmpty())
            Fail(QStringLiteral("a header field before the placeholder"));
        const QString name = QStringLiteral("TNumber_") + Field;
        QList<TTemplateName>& names = Books.last().Names;
        if (std::none_of(names.begin(), names.end(),
                         [&](const TTemplateName& n) { return n.Name == name; }))
            names.append({name, Placeholder});
        return name;
    }
    void Expect(const QStringList& Parts, int Count)
    {
        // Count includes the directive's own word: "width|B|40" has 3 parts.
        if (Parts.size() != Count)
            Fail(QStringLiteral("\"%1\" takes %2 parts, not %3")
                     .arg(Parts[0])
                     .arg(Count)
                     .arg(Parts.size()));
    }
    [[noreturn]] void Fail(const QString& What)
    {
        throw ETemplateDescriptionError(QStringLiteral("line %1: %2").arg(LineNumber).arg(What));
    }

    QList<TTemplateBook> Books;
    QHash<QString, QList<QStringList>> Groups;
    QString Defining;
    QString Placeholder;
    int TableRow = 0;
    int RangeName = 0; // of the table's range among the book's names
    int LineNumber = 0;
};

} // namespace

QList<TTemplateBook> ParseTemplateDescription(const QString& Text)
{
    return TDescriptionReader().Read(Text);
}
