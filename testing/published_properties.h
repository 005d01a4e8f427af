#pragma once
// The check behind the published-property tables: components are loaded from a text form resource
// that sets their published properties and events, written back to text, and every property
// statement of the resource must come back under the same component with the same text. A
// statement that comes back shows that the registry knows the property, that its setter kept the
// value and that its getter gives it back; an event comes back with the name of the published
// handler that the resource bound to it.
#include "platform/rtl/component.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/form_resource.h"
#include "platform/rtl/stream.h"

#include <QMap>
#include <QStringList>
#include <string>

namespace published_properties_detail {

inline int IndentOf(const QString& Line)
{
    int indent = 0;
    while (indent < Line.size() && Line.at(indent) == QLatin1Char(' '))
        ++indent;
    return indent;
}

inline bool OpensComponent(const QString& Trimmed)
{
    return Trimmed.startsWith(QLatin1String("object ")) ||
           Trimmed.startsWith(QLatin1String("inherited ")) ||
           Trimmed.startsWith(QLatin1String("inline "));
}

// The property statements of a text form resource by the name of the component they belong to
// (names are unique under a root, and a writer need not nest controls under their parents as the
// resource did; an unnamed component goes by its class). A statement is a property line with the
// more deeply indented lines of its value (list items, collection items), each trimmed; the lines
// of binary data are joined, so that where a writer wraps them does not matter.
inline QMap<QString, QStringList> StatementsByComponent(const QString& Text)
{
    QMap<QString, QStringList> result;
    QStringList names;
    QList<int> indents;
    const QStringList lines = Text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        const QString trimmed = lines[i].trimmed();
        if (trimmed.isEmpty())
            continue;
        const int indent = IndentOf(lines[i]);
        if (OpensComponent(trimmed)) {
            names.append(trimmed.section(QLatin1Char(' '), 1, 1).section(QLatin1Char(':'), 0, 0));
            indents.append(indent);
            continue;
        }
        if (trimmed == QLatin1String("end") && !indents.isEmpty() && indent == indents.last()) {
            names.removeLast();
            indents.removeLast();
            continue;
        }
        QStringList statement{trimmed};
        while (i + 1 < lines.size() && !lines[i + 1].trimmed().isEmpty() &&
               IndentOf(lines[i + 1]) > indent)
            statement.append(lines[++i].trimmed());
        const bool binary = trimmed.endsWith(QLatin1Char('{'));
        result[names.isEmpty() ? QString() : names.last()].append(
            statement.join(binary ? QString() : QStringLiteral("\n")));
    }
    return result;
}

inline QString WrittenText(TComponent* Root)
{
    TMemoryStream binary, text;
    TWriter(&binary).WriteRootComponent(Root);
    binary.SetPosition(0);
    ObjectBinaryToText(&binary, &text);
    return QString::fromUtf8(static_cast<const char*>(text.Memory()), qsizetype(text.Size()));
}

} // namespace published_properties_detail

// Loads Text into Root (which must be of the resource's root class) and answers the statements of
// Text that Root's components do not give back when written, as "name: statement" lines; empty
// when every one came back. Properties that are never streamed (stored false) cannot come back;
// the caller checks those itself.
inline std::string LostPublishedProperties(const QString& Text, TComponent* Root)
{
    using namespace published_properties_detail;
    ReadFormResource(Text, QStringLiteral("published.form"), Root);
    const QMap<QString, QStringList> written = StatementsByComponent(WrittenText(Root));
    QStringList lost;
    const QMap<QString, QStringList> given = StatementsByComponent(Text);
    for (auto it = given.cbegin(); it != given.cend(); ++it)
        for (const QString& statement : it.value())
            if (!written.value(it.key()).contains(statement))
                lost.append(it.key() + QLatin1String(": ") + statement);
    return lost.join(QLatin1Char('\n')).toStdString();
}
