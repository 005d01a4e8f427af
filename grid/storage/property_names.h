#pragma once
// TPropertyNamesEh: the property paths a storage keeps ("<P>.Height",
// "PBase.DBTip.<P>.Columns.<Item0>.Width"), sorted so that at every level a component's own
// properties come before the paths through its children and the paths through one child stay
// together (what TPropWriterEh needs), without duplicates. Outside the loading of its root a path
// is added only when it names an existing property.
#include "platform/rtl/filer.h"
#include "platform/rtl/string_list.h"

class TComponent;

class TPropertyNamesEh : public TStringList {
    LT_DECLARE_CLASS(TPropertyNamesEh)
public:
    TPropertyNamesEh() = default;

    // Goes to its sorted place; a path equal to one there (whatever its case) or one that fails
    // CheckPath is not added (-1).
    int AddObject(const QString& S, TObject* AObject) override;

    TComponent* Root() const { return FRoot; }
    // Stores the root and drops every path that fails CheckPath.
    void SetRoot(TComponent* Value);
    // Whether the path names a property of a component below the root. A path without "<P>"
    // raises "Invalide property path: "<path>"".
    bool CheckPath(const QString& Path) const;

    // Negative when path A sorts before B: segment by segment, "<P>" before anything, a plain
    // name before one starting with "<", names without regard to case.
    static int ComparePaths(const QString& A, const QString& B);

private:
    bool IsLoadingRoot() const;
    bool CheckPathQuietly(const QString& Path) const;

    TComponent* FRoot = nullptr;
};

// A filer that only collects the names of the properties an object defines itself.
class TDefinePropertyFiler : public TFiler {
    LT_DECLARE_CLASS(TDefinePropertyFiler)
public:
    TDefinePropertyFiler() : TFiler(nullptr) {}

    void DefineProperty(const QString& Name, const TReaderProc& ReadData,
                        const TWriterProc& WriteData, bool HasData) override;
    void DefineBinaryProperty(const QString& Name, const TStreamProc& ReadData,
                              const TStreamProc& WriteData, bool HasData) override;

    const QStringList& Names() const { return FNames; }

private:
    QStringList FNames;
};
