#pragma once
#include <QString>

namespace r08lib {

// The demo deployment runs on an SQLite file through the Oracle dialect
// ("SQLiteOra"): the driver and the demo host database's routines are
// registered with the data layer the first time that driver is configured.
void registerDemoDriverIfAsked(const QString& driver);

}  // namespace r08lib
