#include "library/DriverDemo.h"

namespace r08lib {

void RegistrarDriverDemoSeNecessario(const QString& driver)
{
    (void)driver;  // the SQLite dialect and the demo database are not part of this build yet
}

}  // namespace r08lib
