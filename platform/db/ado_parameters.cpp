/*
 * Keeps the named parameters of a command and turns SQL text with named or plain markers into text
 * with numbered ones. ParseSQL scans the text once, copies literals and quoted names untouched,
 * and gives each distinct name one number, in order of first appearance. When asked to, it also
 * rebuilds the collection so that parameter n stands for marker ?n, counting from 1. Lookup and
 * numbering both ignore case.
 */
#include "platform/db/ado_parameters.h"

#include "platform/db/db_error.h"
#include "platform/rtl/strings.h"
#include "platform/rtl/type_registry.h"

#include <QStringList>

LT_BEGIN_CLASS(TParameter, TCollectionItem)
    LT_PROPERTY(Name, GetName, SetName)
    LT_PROPERTY_DEFAULT(DataType, GetDataType, SetDataType, ftUnknown)
    LT_PROPERTY(Value, GetValue, SetValue)
LT_END_CLASS
LT_DEFINE_CLASS(TParameters, TCollection)

TParameter::TParameter(TCollection* Collection) : TCollectionItem(Collection) {}

void TParameter::Assign(TPersistent* Source)
{
    if (auto* source = dynamic_cast<TParameter*>(Source)) {
        FName = source->FName;
        FDataType = source->FDataType;
        FValue = source->FValue;
        return;
    }
    TCollectionItem::Assign(Source);
}

TParameters::TParameters(TPersistent* Owner)
    : TCollection(Owner, TParameter::StaticClass(), CollectionItemFactory<TParameter>())
{
}

TParameter* TParameters::FindParam(const QString& Name) const
{
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->GetName().compare(Name, Qt::CaseInsensitive) == 0)
            return Items(i);
    return nullptr;
}

TParameter* TParameters::ParamByName(const QString& Name) const
{
    if (TParameter* param = FindParam(Name))
        return param;
    // DatabaseError does not return, so callers may use the result without a null test.
    DatabaseError(QStringLiteral("Parameter '%1' not found").arg(Name));
}

namespace {
bool IsNameChar(QChar C)
{
    return C.isLetterOrNumber() || C == u'_';
}

// The position after the literal or [name] that starts at Pos.
qsizetype SkipEnclosed(const QString& Sql, qsizetype Pos)
{
    const QChar close = Sql[Pos] == u'[' ? u']' : Sql[Pos];
    // An unclosed literal runs to the end of the text. A doubled quote, as in 'it''s', is read as
    // two literals side by side, which copies the same text.
    qsizetype end = Sql.indexOf(close, Pos + 1);
    return end < 0 ? Sql.size() : end + 1;
}
} // namespace

QString TParameters::ParseSQL(const QString& Sql, bool DoCreate)
{
    QStringList names;
    QString result;
    result.reserve(Sql.size());
    // For "a = :x or b = :X or c = ?" the result is "a = ?1 or b = ?1 or c = ?2", with the names x
    // and Param2.
    auto marker = [&](const QString& name) {
        int index = 0;
        while (index < names.size() && names[index].compare(name, Qt::CaseInsensitive) != 0)
            ++index;
        if (index == names.size()) {
            names << name;
        }
        result += u'?' + QString::number(index + 1);
    };
    qsizetype pos = 0;
    while (pos < Sql.size()) {
        const QChar c = Sql[pos];
        if (c == u'\'' || c == u'"' || c == u'[') {
            qsizetype end = SkipEnclosed(Sql, pos);
            result += Sql.mid(pos, end - pos);
            pos = end;
        } else if (c == u':' && pos + 1 < Sql.size() && Sql[pos + 1] == u':') {
            // A doubled colon stands for one plain colon and starts no parameter.
            result += u':';
            pos += 2;
        } else if (c == u':' && pos + 1 < Sql.size() && IsNameChar(Sql[pos + 1])) {
            qsizetype end = pos + 1;
            while (end < Sql.size() && IsNameChar(Sql[end]))
                ++end;
            marker(Sql.mid(pos + 1, end - pos - 1));
            pos = end;
        } else if (c == u'?') {
            // Digits after the mark are dropped: numbering goes by order, so a first marker ?7
            // becomes ?1, named Param1.
            marker(QStringLiteral("Param%1").arg(names.size() + 1));
            ++pos;
            while (pos < Sql.size() && Sql[pos].isDigit())
                ++pos;
        } else {
            result += c;
            ++pos;
        }
    }
    if (DoCreate) {
        BeginUpdate();
        // Keep the values of parameters that stay.
        std::vector<std::pair<QString, Variant>> kept;
        // Copied before Clear() discards the items. Names match without regard to case, and just
        // the value is carried over.
        for (int i = 0; i < Count(); ++i)
            kept.emplace_back(Items(i)->GetName(), Items(i)->GetValue());
        Clear();
        for (const QString& name : names) {
            TParameter* param = AddParameter();
            param->SetName(name);
            for (const auto& [keptName, value] : kept)
                if (keptName.compare(name, Qt::CaseInsensitive) == 0)
                    param->SetValue(value);
        }
        EndUpdate();
    }
    return result;
}
