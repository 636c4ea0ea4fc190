#include "bench/support/DemoDay.h"

#include "demo/DayGenerator.h"
#include "platform/dataset/Connection.h"

namespace benchsupport {

QDate writeDemoDay(const QString& dbPath, int carcasses, int chambers, const QString& rolePassword)
{
    demo::DayOptions options;
    options.lines = 1;  // one company, the one judging each half
    options.chambers = chambers;
    options.carcasses = carcasses;
    options.rolePassword = rolePassword.toStdString();
    demo::writeDemoDatabase(dbPath.toStdString(), options);
    const auto ymd = options.date;
    return QDate(int(ymd.year()), unsigned(ymd.month()), unsigned(ymd.day()));
}

void openAsInspector(dataset::Connection& connection, const QString& dbPath)
{
    connection.setDatabase(dbPath);
    connection.setUserName(QStringLiteral("INSPETOR"));
    connection.setPassword(QStringLiteral("demo"));
    connection.setParam(QStringLiteral("DEFAULT COMPANY"), QStringLiteral("1"));
    connection.open();
}

}  // namespace benchsupport
