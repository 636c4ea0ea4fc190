#include "demo/RoleHash.h"

#include <QByteArray>
#include <QCryptographicHash>

namespace demo {

std::string rolePasswordHash(const std::string& salt, const std::string& password)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(QByteArray::fromStdString(salt));
    hash.addData(QByteArray::fromStdString(password));
    return hash.result().toHex().toStdString();
}

}  // namespace demo
