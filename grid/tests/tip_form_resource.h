#pragma once
// A window like the archive's meter-type window, designed at (100, 100), 400 x 300: a panel PBase
// holding the grid DBTip with the columns PTip (64 wide) and PIdentificator (80 wide), then the
// components given. With a storage, the window keeps its placement and the two column widths.
#include <QString>

inline QString TipFormResource(const QString& ClassName, const QString& Components)
{
    return QStringLiteral("object FTip: %1\n"
                          "  Left = 100\n"
                          "  Top = 100\n"
                          "  Width = 400\n"
                          "  Height = 300\n"
                          "  object PBase: TPanel\n"
                          "    Width = 380\n"
                          "    Height = 200\n"
                          "    object DBTip: TDBGridEh\n"
                          "      Width = 370\n"
                          "      Height = 190\n"
                          "      Columns = <\n"
                          "        item\n"
                          "          FieldName = 'PTip'\n"
                          "          Width = 64\n"
                          "        end\n"
                          "        item\n"
                          "          FieldName = 'PIdentificator'\n"
                          "          Width = 80\n"
                          "        end>\n"
                          "    end\n"
                          "  end\n")
               .arg(ClassName) +
           Components + QStringLiteral("end\n");
}

// The storage PropStorageEh1 with the window's nine paths (and ExtraPath, when given) and its
// manager RegPropStorageManEh1 under "SoftWare\LT5192M v2.0" (and ManagerLine, when given).
inline QString TipStorageComponents(const QString& ExtraPath = {}, const QString& ManagerLine = {})
{
    QString paths;
    for (const char* path :
         {"<P>.ActiveControl", "<P>.Height", "<P>.Left", "<P>.PixelsPerInch", "<P>.Top",
          "<P>.Width", "<P>.WindowState", "PBase.DBTip.<P>.Columns.<Item0>.Width",
          "PBase.DBTip.<P>.Columns.<Item1>.Width"})
        paths += QStringLiteral("\n      '%1'").arg(QString::fromLatin1(path));
    if (!ExtraPath.isEmpty())
        paths += QStringLiteral("\n      '%1'").arg(ExtraPath);
    return QStringLiteral("  object PropStorageEh1: TPropStorageEh\n"
                          "    StorageManager = RegPropStorageManEh1\n"
                          "    StoredProps.Strings = (%1)\n"
                          "  end\n"
                          "  object RegPropStorageManEh1: TRegPropStorageManEh\n"
                          "    Path = 'SoftWare\\LT5192M v2.0'\n%2"
                          "  end\n")
        .arg(paths,
             ManagerLine.isEmpty() ? QString() : QStringLiteral("    %1\n").arg(ManagerLine));
}
