#include "data/LogDiario.h"

#include "platform/io/OutputFile.h"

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

    // The day's file, as its name says it is (io::OutputFile): a regular file
    // is rewritten beside itself with the new line appended and renamed into
    // place, so a full disk leaves the lines already logged intact; a device or
    // a pipe (a log sent to a collector) receives the new line only; a folder
    // standing under the file's name is refused.
    const QString caminho = pasta + NomeArquivo(Nome, agora.date());
    const auto falha = [&caminho](const char* oque, const QString& motivo) {
        throw std::runtime_error(QStringLiteral("Erro de E/S ao %1 o arquivo de log %2: %3")
                                     .arg(QString::fromUtf8(oque), caminho, motivo)
                                     .toStdString());
    };
    io::OutputFile arquivo(caminho);
    if (!arquivo.open())
        falha("abrir", arquivo.errorString());
    QByteArray bytes;
    if (!arquivo.readPrevious(bytes))
        falha("ler", arquivo.errorString());
    bytes += texto.toLatin1();
    if (arquivo.device().write(bytes) != bytes.size())
        falha("gravar", arquivo.device().errorString());
    if (!arquivo.commit())
        falha("gravar", arquivo.errorString());
}
