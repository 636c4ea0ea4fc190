#include "data/LogDiario.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <stdexcept>

TLogDiario::TLogDiario(QString pasta, Relogio relogio)
    : pasta_(std::move(pasta)), relogio_(std::move(relogio))
{
}

QString TLogDiario::Pasta() const
{
    QString pasta = pasta_;
    if (pasta.isEmpty())  // the host's executable, not this library
        pasta = QCoreApplication::applicationDirPath() + QStringLiteral("/LogPDV");
    if (!pasta.endsWith(u'/'))
        pasta += u'/';
    return pasta;
}

QString TLogDiario::NomeArquivo(const QString& Nome, const QDate& dia) const
{
    const QString prefixo = Nome.isEmpty() ? QStringLiteral("Notificacoes_") : Nome;
    return prefixo + dia.toString(QStringLiteral("yyMMdd")) + QStringLiteral(".txt");
}

void TLogDiario::Gravar(const QString& msg, const QString& Nome) const
{
    const QDateTime agora = relogio_ ? relogio_() : QDateTime::currentDateTime();
    const QString pasta = Pasta();
    if (!QDir().mkpath(pasta))
        return;

    QString texto;
    if (msg.contains(QStringLiteral("INICIO")))
        texto = msg + QStringLiteral("\r\n");
    else if (msg.contains(QStringLiteral("FIM")))
        texto = msg + QStringLiteral("\r\n\r\n");
    else
        texto = agora.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) + QStringLiteral(" - ") + msg
                + QStringLiteral("\r\n");

    QFile arquivo(pasta + NomeArquivo(Nome, agora.date()));
    // An existing file is appended to; a missing one is created.
    const QIODevice::OpenMode modo = arquivo.exists() ? QIODevice::Append : QIODevice::WriteOnly;
    const auto falha = [&arquivo](const char* oque) {
        throw std::runtime_error(QStringLiteral("Erro de E/S ao %1 o arquivo de log %2: %3")
                                     .arg(QString::fromUtf8(oque), arquivo.fileName(), arquivo.errorString())
                                     .toStdString());
    };
    if (!arquivo.open(modo))
        falha("abrir");
    const QByteArray bytes = texto.toLatin1();
    if (arquivo.write(bytes) != bytes.size())
        falha("gravar");
    if (!arquivo.flush())
        falha("gravar");
    arquivo.close();
    if (arquivo.error() != QFileDevice::NoError)
        falha("fechar");
}
