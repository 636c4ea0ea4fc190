#pragma once
#include <string>

namespace demo {

// Lower-case hex SHA-256 of salt followed by password (both UTF-8), as the
// Oracle dialect checks SET ROLE against ORA_ROLE.
std::string rolePasswordHash(const std::string& salt, const std::string& password);

}  // namespace demo
