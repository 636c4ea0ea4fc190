#include "data/LogDiario.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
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

    // The day's file is rewritten beside itself with the new line appended and
    // renamed into place: a full disk leaves the lines already logged intact.
    const QString caminho = pasta + NomeArquivo(Nome, agora.date());
    QSaveFile arquivo(caminho);
    const auto falha = [&caminho](const char* oque, const QString& motivo) {
        throw std::runtime_error(QStringLiteral("Erro de E/S ao %1 o arquivo de log %2: %3")
                                     .arg(QString::fromUtf8(oque), caminho, motivo)
                                     .toStdString());
    };
    QByteArray bytes;
    QFile anterior(caminho);
    if (anterior.exists()) {
        if (!anterior.open(QIODevice::ReadOnly))
            falha("abrir", anterior.errorString());
        bytes = anterior.readAll();
        if (anterior.error() != QFileDevice::NoError)
            falha("ler", anterior.errorString());
    }
    bytes += texto.toLatin1();
    if (!arquivo.open(QIODevice::WriteOnly))
        falha("abrir", arquivo.errorString());
    if (arquivo.write(bytes) != bytes.size())
        falha("gravar", arquivo.errorString());
    // commit() does not look at a short write of the buffered bytes; flush() does.
    if (!arquivo.flush() || !arquivo.commit())
        falha("gravar", arquivo.errorString());
}
