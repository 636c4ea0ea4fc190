#include "host/JanelaHost.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QPlainTextEdit>
#include <QPushButton>

JanelaHost::JanelaHost(BibliotecaR08& biblioteca, QByteArray configuracoes, QWidget* parent)
    : QWidget(parent), biblioteca_(biblioteca), configuracoes_(std::move(configuracoes))
{
    setWindowTitle(QStringLiteral("r08-host - %1").arg(biblioteca_.caminho()));
    auto* grade = new QGridLayout(this);
    auto botao = [this, grade](const QString& texto, int linha, int coluna, auto acao) {
        auto* b = new QPushButton(texto, this);
        connect(b, &QPushButton::clicked, this, [this, texto, acao] { registrar(texto, acao()); });
        grade->addWidget(b, linha, coluna);
    };
    botao(QStringLiteral("DBSyncXE"), 0, 0, [this] { return biblioteca_.dbSyncXE(configuracoes_); });
    empresa_ = new QDoubleSpinBox(this);
    empresa_->setDecimals(0);
    empresa_->setRange(0, 1e9);
    grade->addWidget(empresa_, 1, 1);
    botao(QStringLiteral("SetEmpresa"), 1, 0, [this] { return biblioteca_.setEmpresa(empresa_->value()); });
    botao(QStringLiteral("Open=modal"), 2, 0, [this] { return biblioteca_.abrirRelatorio(true); });
    botao(QStringLiteral("Open=nonmodal"), 2, 1, [this] { return biblioteca_.abrirRelatorio(false); });
    botao(QStringLiteral("LibExit"), 3, 0, [this] { return biblioteca_.libExit(); });
    botao(QStringLiteral("Unload"), 3, 1, [this] { return biblioteca_.descarregar(); });
    saida_ = new QPlainTextEdit(this);
    saida_->setReadOnly(true);
    grade->addWidget(saida_, 4, 0, 1, 2);
    resize(480, 320);
}

void JanelaHost::registrar(const QString& chamada, const ResultadoChamada& r)
{
    saida_->appendPlainText(r.ok ? QStringLiteral("%1: ok").arg(chamada)
                                 : QStringLiteral("%1: erro: %2").arg(chamada, r.erro));
}
