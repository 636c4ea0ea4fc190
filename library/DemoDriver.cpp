#include "library/DemoDriver.h"

#if R08_WITH_DEMO
#include "data/HostSchemas.h"
#include "demo/HostRoutines.h"
#include "platform/oracle_sqlite/SqliteOraDialect.h"
#endif

namespace r08lib {

void registerDemoDriverIfAsked(const QString& driver)
{
#if R08_WITH_DEMO
    // Only a deployment that asks for it gets the demo database's routines.
    if (driver == QLatin1String("SQLiteOra"))
        oraclesqlite::registerDriver(driver, hostSchemaNames(), {demo::installHostDatabase});
#else
    (void)driver;
#endif
}

}  // namespace r08lib
