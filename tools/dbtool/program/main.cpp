// lt5192-dbtool create DIR | demo DIR: makes the programs' database file in DIR, empty or with
// demonstration rows.
#include "platform/rtl/exceptions.h"
#include "tools/dbtool/database_file.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

// Exit status is 2 for a wrong command line, 1 when the file cannot be made and 0 on success. Only
// the path goes to standard output; usage and errors go to standard error, so a script can read
// the path alone.
int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList args = application.arguments().mid(1);
    if (args.size() != 2 || (args[0] != u"create" && args[0] != u"demo")) {
        std::fputs("usage: lt5192-dbtool create DIR | demo DIR\n"
                   "  create  makes an empty LT5192MDB.mdb in DIR\n"
                   "  demo    makes LT5192MDB.mdb in DIR with demonstration data\n",
                   stderr);
        return 2;
    }
    // The check above leaves just two words, so whatever is not "demo" is "create".
    const auto content =
        args[0] == u"demo" ? dbtool::DatabaseContent::Demo : dbtool::DatabaseContent::Empty;
    try {
        const QString path = dbtool::CreateDatabaseFile(args[1], content);
        std::printf("%s\n", qPrintable(path));
        return 0;
    } catch (const Exception& e) {
        std::fprintf(stderr, "lt5192-dbtool: %s\n", qPrintable(e.Message()));
        return 1;
    }
}
