#include "data/RotinasBanco.h"

#include <QtEndian>

QByteArray BytesBitmapLogotipo(const QByteArray& coluna)
{
    if (coluna.size() < 8)
        return coluna;
    const auto* p = reinterpret_cast<const uchar*>(coluna.constData());
    const bool cabecalho = qFromLittleEndian<quint16>(p) == 1
                           && qFromLittleEndian<quint16>(p + 2) == 0x0100
                           && qFromLittleEndian<quint32>(p + 4) == static_cast<quint32>(coluna.size() - 8);
    return cabecalho ? coluna.mid(8) : coluna;
}

std::optional<QImage> CarregarBitmapLogotipo(const QByteArray& coluna)
{
    QImage bitmap;
    if (!bitmap.loadFromData(BytesBitmapLogotipo(coluna), "BMP") || bitmap.isNull())
        return std::nullopt;
    return bitmap;
}
