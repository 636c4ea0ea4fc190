#pragma once
#include <QDateTime>
#include <QString>
#include <functional>

// The daily text log: "<pasta>/<Nome or Notificacoes_>yymmdd.txt", one line per
// message in the ANSI code page (Latin-1 here), lines ending in CR LF.
class TLogDiario {
public:
    using Relogio = std::function<QDateTime()>;

    // `pasta` empty means "LogPDV" beside the host's executable; `relogio` empty
    // means the machine's local clock.
    explicit TLogDiario(QString pasta = {}, Relogio relogio = {});

    // Appends `msg` to the day's file. A folder that cannot be created ends the
    // call silently; a file that cannot be opened, written or closed throws
    // std::runtime_error.
    void Gravar(const QString& msg, const QString& Nome) const;

    QString Pasta() const;                                  // with a trailing "/"
    QString NomeArquivo(const QString& Nome, const QDate& dia) const;

private:
    QString pasta_;
    Relogio relogio_;
};
